#include "leftoutfiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<TLeftOutFile> NotesFiles(int Count) {
  std::vector<TLeftOutFile> Files;
  for (int I = 1; I <= Count; ++I) Files.push_back({L"notes" + std::to_wstring(I) + L".jpg", L"it is not a picture"});
  return Files;
}

TEST(LeftOutFilesMessage, NamesEachFileWithItsReason) {
  EXPECT_EQ(LeftOutFilesMessage({{L"notes.jpg", L"it is not a picture"}}),
            L"This file was not added to the list:\n\nnotes.jpg: it is not a picture");
  EXPECT_EQ(
      LeftOutFilesMessage({{L"notes.jpg", L"it is not a picture"}, {L"locked.png", L"the file could not be opened"}}),
      L"These 2 files were not added to the list:\n\nnotes.jpg: it is not a picture\n"
      L"locked.png: the file could not be opened");
}

// Ten names fit; past them the message counts the rest.
TEST(LeftOutFilesMessage, CountsTheFilesPastTheTenthInOneLine) {
  const std::wstring Ten = LeftOutFilesMessage(NotesFiles(10));
  EXPECT_EQ(Ten.rfind(L"These 10 files", 0), 0u);
  EXPECT_EQ(Ten.substr(Ten.rfind(L'\n')), L"\nnotes10.jpg: it is not a picture");
  const std::wstring Many = LeftOutFilesMessage(NotesFiles(250));
  EXPECT_EQ(Many.rfind(L"These 250 files", 0), 0u);
  EXPECT_EQ(std::count(Many.begin(), Many.end(), L'\n'), 12);
  EXPECT_NE(Many.find(L"\nnotes10.jpg: it is not a picture\nand 240 more."), std::wstring::npos);
  EXPECT_EQ(Many.find(L"notes11.jpg"), std::wstring::npos);
}

}  // namespace
