// The help pages say what the program does: they are checked against the
// program's own names and messages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "leftoutfiles.h"
#include "platform.h"
#include "stampoutput.h"

namespace {

std::string PagePath(const std::string& Page) {
  std::string Path = std::string(STAMPORA_HELP_SOURCES) + "/" + Page;
#ifdef _WIN32
  // Under Wine the Linux root is drive Z:.
  for (char& C : Path) {
    if (C == '/') C = '\\';
  }
  Path = "Z:" + Path;
#endif
  return Path;
}

// The page's text without its markup, its runs of white space as one blank.
std::wstring PageText(const std::string& Page) {
  std::ifstream In(PagePath(Page), std::ios::binary);
  EXPECT_TRUE(In.good()) << Page;
  const std::string Html{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  std::string Text;
  bool InTag = false;
  for (const char C : Html) {
    if (C == '<') {
      InTag = true;
    } else if (C == '>') {
      InTag = false;
    } else if (!InTag) {
      const char Plain = C == '\n' || C == '\r' || C == '\t' ? ' ' : C;
      if (Plain != ' ' || (!Text.empty() && Text.back() != ' ')) Text += Plain;
    }
  }
  return platform::AnsiToWide(Text);
}

bool Says(const std::wstring& Text, const std::wstring& Words) { return Text.find(Words) != std::wstring::npos; }

TEST(HelpPages, AddingPhotosSaysWhichMessageNamesTheFilesLeftOut) {
  const std::wstring Page = PageText("addphotos.html");
  EXPECT_FALSE(Says(Page, L"without a message"));
  EXPECT_TRUE(Says(Page, L"one message names the files left out"));
  // The reason it quotes is the program's.
  EXPECT_TRUE(Says(Page, LeftOutReason(L"no such folder\\no such photo.jpg")));
}

TEST(HelpPages, StampingSaysTheBatchGoesOnAndNamesTheNumberedCopies) {
  const std::wstring Page = PageText("batch.html");
  // Two photos whose names differ only after their first dot: the second
  // copy gets the number that the batch gives it.
  const std::wstring First = StampOutputFileName(L"C:\\Photos\\img.v1.jpg", false, L"");
  const std::wstring Second = StampOutputFileName(L"C:\\Photos\\img.v2.jpg", false, L"");
  ASSERT_EQ(First, Second);
  const std::set<std::wstring> Written{First};
  const std::wstring Numbered =
      DistinctOutputFileName(Second, [&Written](const std::wstring& Name) { return Written.count(Name) != 0; });
  EXPECT_TRUE(Says(Page, Numbered.substr(Numbered.rfind(L'\\') + 1)));
  EXPECT_TRUE(Says(Page, First.substr(First.rfind(L'\\') + 1)));
  EXPECT_TRUE(Says(Page, L"the other photos are stamped all the same"));
  // Only a copy that cannot be written stops the batch.
  const std::size_t Stops = Page.find(L"stops there");
  ASSERT_NE(Stops, std::wstring::npos);
  const std::size_t Sentence = Page.rfind(L". ", Stops);
  EXPECT_TRUE(Says(Page.substr(Sentence, Stops - Sentence), L"If a copy cannot be written"));
}

}  // namespace
