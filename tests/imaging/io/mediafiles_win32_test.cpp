// Video files read as images through DirectShow (Wine's, decoding through
// GStreamer). Cinepak files are left out: Wine's DirectShow crashes on them.
#include <windows.h>
// windows.h first: ole2.h needs its types.
#include <gtest/gtest.h>
#include <ole2.h>

#include <cstdlib>
#include <thread>

#include "iebitmap.h"
#include "imagingio.h"
#include "ioparams.h"
#include "mediafiles_win32.h"

namespace {

// Within Tolerance of the pattern: everywhere, or for a lossy codec at the
// middle of each 8 x 8 block, away from the edges that the coding blurs.
testing::AssertionResult HoldsMediaFrame(TIEBitmap& Bitmap, std::int32_t Frame, bool Lossy) {
  if (Bitmap.GetPixelFormat() != ie24RGB || Bitmap.GetWidth() != MediaFileWidth ||
      Bitmap.GetHeight() != MediaFileHeight) {
    return testing::AssertionFailure() << "not a " << MediaFileWidth << " x " << MediaFileHeight << " ie24RGB frame";
  }
  const int Tolerance = Lossy ? 6 : 0;
  for (std::int32_t Y = Lossy ? 3 : 0; Y < MediaFileHeight; Y += Lossy ? 8 : 1) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = Lossy ? 3 : 0; X < MediaFileWidth; X += Lossy ? 8 : 1) {
      std::uint8_t Expected[3];
      MediaFilePixel(Frame, X, Y, Expected);
      for (int C = 0; C < 3; ++C) {
        if (std::abs(Row[X * 3 + C] - Expected[C]) > Tolerance) {
          return testing::AssertionFailure() << "frame " << Frame << " pixel " << X << ", " << Y << " channel " << C
                                             << ": " << int(Row[X * 3 + C]) << " for " << int(Expected[C]);
        }
      }
    }
  }
  return testing::AssertionSuccess();
}

struct TMediaCase {
  const char* Name;
  TMediaFileCodec Codec;
  bool Lossy;
};

class MediaFiles : public testing::TestWithParam<TMediaCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }
  TUnixScratchFolder Folder;
};

// Frames are sought out of order: after each seek the grab must wait for
// the frame of the new position rather than take the one the grabber holds.
TEST_P(MediaFiles, CountsAndReadsFramesInAnyOrder) {
  const TMediaCase& Case = GetParam();
  const std::wstring File = MakeMediaFile(Folder, Case.Name, Case.Codec);
  TImagingIO IO(nullptr);
  EXPECT_EQ(IO.OpenMediaFile(File), MediaFileFrames);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_TRUE(IO.IsMediaFileOpen());
  EXPECT_EQ(IO.Params().MediaFrameCount, MediaFileFrames);
  EXPECT_EQ(IO.Params().ImageCount(), MediaFileFrames);
  EXPECT_EQ(IO.Params().Width, MediaFileWidth);
  EXPECT_EQ(IO.Params().Height, MediaFileHeight);
  EXPECT_EQ(IO.Params().FileName, File);
  for (const std::int32_t Frame : {10, 0, MediaFileFrames - 1, 5, 10}) {
    IO.LoadMediaFrame(Frame);
    ASSERT_FALSE(IO.Aborting()) << "frame " << Frame;
    EXPECT_EQ(IO.Params().ImageIndex(), Frame);
    EXPECT_EQ(IO.Params().MediaFrameDelay, 1000 / MediaFileRate);
    EXPECT_TRUE(HoldsMediaFrame(*IO.WorkingBitmap(), Frame, Case.Lossy));
  }
}

// An index out of range, or no open file, reads nothing: the bitmap keeps
// what it had and Aborting says so, so that no batch saves the old picture.
TEST_P(MediaFiles, FramesOutOfRangeLeaveTheBitmapAndAbort) {
  const std::wstring File = MakeMediaFile(Folder, GetParam().Name, GetParam().Codec);
  TImagingIO IO(nullptr);
  ASSERT_EQ(IO.OpenMediaFile(File), MediaFileFrames);
  IO.WorkingBitmap()->AllocatePixels(3, 2, ie8g);
  for (const std::int32_t Frame : {MediaFileFrames, -1}) {
    IO.LoadMediaFrame(Frame);
    EXPECT_TRUE(IO.Aborting()) << Frame;
    EXPECT_EQ(IO.WorkingBitmap()->GetPixelFormat(), ie8g);
  }
  IO.CloseMediaFile();
  EXPECT_FALSE(IO.IsMediaFileOpen());
  IO.LoadMediaFrame(0);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 3);
}

INSTANTIATE_TEST_SUITE_P(Codecs, MediaFiles,
                         testing::Values(TMediaCase{"mjpeg.avi", TMediaFileCodec::Mjpeg, true},
                                         TMediaCase{"uncompressed.avi", TMediaFileCodec::Uncompressed, false}),
                         [](const testing::TestParamInfo<TMediaCase>& Info) {
                           return Info.param.Codec == TMediaFileCodec::Mjpeg ? "Mjpeg" : "Uncompressed";
                         });

class MediaFileNames : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }
  TUnixScratchFolder Folder;
};

// The name reaches DirectShow as it is, in UTF-16.
TEST_F(MediaFileNames, AVideoNamedInJapaneseOpensAndIsCounted) {
  const std::wstring Made = MakeMediaFile(Folder, "made.avi", TMediaFileCodec::Uncompressed);
  const std::wstring File = Folder.Path() + L"\\\u30d3\u30c7\u30aa.avi";
  ASSERT_TRUE(MoveFileW(Made.c_str(), File.c_str()));
  TImagingIO IO(nullptr);
  EXPECT_EQ(IO.OpenMediaFile(File), MediaFileFrames);
  IO.LoadMediaFrame(3);
  EXPECT_TRUE(HoldsMediaFrame(*IO.WorkingBitmap(), 3, false));
  EXPECT_EQ(GetFileImageCount(File), MediaFileFrames);
}

TEST_F(MediaFileNames, AFileWithoutDurationAnswersNothingAndStaysOpen) {
  const std::wstring File = Folder.Path("notavideo.avi");
  {
    HANDLE Handle = CreateFileW(File.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD Written = 0;
    WriteFile(Handle, "not a video at all", 18, &Written, nullptr);
    CloseHandle(Handle);
  }
  TImagingIO IO(nullptr);
  EXPECT_EQ(IO.OpenMediaFile(File), 0);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_TRUE(IO.IsMediaFileOpen());
  EXPECT_EQ(GetFileImageCount(File), 0);
}

// A thread of the multi-threaded apartment cannot hold a graph: counting
// there builds none and answers 0; a worker thread of its own apartment can.
// The video goes by a name no format knows, which DirectShow counts (the AVI
// library counts ".avi" files).
TEST_F(MediaFileNames, FramesAreCountedOnlyOnThreadsThatCanHoldAGraph) {
  const std::wstring Made = MakeMediaFile(Folder, "made.avi", TMediaFileCodec::Uncompressed);
  const std::wstring File = Folder.Path() + L"\\clip.vid";
  ASSERT_TRUE(MoveFileW(Made.c_str(), File.c_str()));
  std::int32_t OnMta = -1, OnWorker = -1;
  std::thread([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    OnMta = GetFileImageCount(File);
    CoUninitialize();
  }).join();
  std::thread([&] { OnWorker = GetFileImageCount(File); }).join();
  EXPECT_EQ(OnMta, 0);
  EXPECT_EQ(OnWorker, MediaFileFrames);
}

}  // namespace
