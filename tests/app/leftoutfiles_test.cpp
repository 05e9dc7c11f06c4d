#include "leftoutfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "allocationcount.h"
#include "formatregistry.h"
#include "imaging/io/rawphotos.h"
#include "imaging/io/testtempdir.h"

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

// A chosen path whose name part is blank is named in full, never as nothing.
TEST(LeftOutFilesMessage, NamesAChosenPathEvenWhereItsNamePartIsBlank) {
  EXPECT_EQ(LeftOutName(L"C:\\Photos\\a.jpg"), L"a.jpg");
  EXPECT_EQ(LeftOutName(L"a.jpg"), L"a.jpg");
  EXPECT_EQ(LeftOutName(L"C:\\Photos\\b c.jpg"), L"b c.jpg");
  EXPECT_EQ(LeftOutName(L"C:\\Photos\\"), L"C:\\Photos\\");
  EXPECT_EQ(LeftOutName(L"C:\\Photos\\ "), L"C:\\Photos\\ ");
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

// A raw file is checked by decoding its sensor data alone: what the batch
// would fail on is found, and nothing the size of its picture is allocated
// (a developed picture, or the sensor image of a load, takes several bytes
// for each sensor position).
TEST(PictureReadsForStamping, ARawFileIsCheckedWithoutAllocatingItsPicture) {
  constexpr std::int32_t Width = 640, Height = 480;
  const TTestTempDir Folder;
  const std::vector<std::uint8_t> Sensor = rawphotos::RisingSensorData(Width, Height);
  const auto WriteRaw = [&Folder](const std::string& Name, const std::vector<std::uint8_t>& Data) {
    const std::vector<std::uint8_t> Bytes = rawphotos::CanonRawTiff(Data, Width, Height);
    return Folder.File(Name, std::string(Bytes.begin(), Bytes.end()));
  };
  const std::wstring Whole = WriteRaw("whole.crw", Sensor);
  const std::wstring Cut = WriteRaw("cut.crw", std::vector<std::uint8_t>(Sensor.begin(), Sensor.begin() + 10));
  {
    TAllocationCount Count;
    EXPECT_TRUE(PictureReadsForStamping(Whole, ioRAW));
    EXPECT_LT(Count.LargestBlock(), static_cast<std::size_t>(Width) * Height);
  }
  EXPECT_FALSE(PictureReadsForStamping(Cut, ioRAW));
  EXPECT_FALSE(PictureReadsForStamping(Folder.File("missing.crw"), ioRAW));
}

}  // namespace
