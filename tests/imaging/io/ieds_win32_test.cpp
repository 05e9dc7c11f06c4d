// The video source on Wine's DirectShow, fed by a source filter of the tests.
#include "ieds_win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "iebitmap.h"
#include "testtempdir.h"
#include "testvideosource_win32.h"
#include "videosourcecheck_win32.h"

namespace {

// A video source on a new test source filter, with a grabber.
std::unique_ptr<TIEDirectShow> SourceWithGrabber(const TTestVideoLayout& Layout) {
  auto Video = std::make_unique<TIEDirectShow>();
  IBaseFilter* Source = NewTestVideoSource(Layout);
  Video->SetVideoSourceFilter(Source);
  Source->Release();
  Video->GrabFrames = true;
  return Video;
}

// COM on the test's thread, as the GUI thread of a program has it.
class DirectShowSource : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }

  // The same, connected.
  static std::unique_ptr<TIEDirectShow> ConnectedSource(const TTestVideoLayout& Layout) {
    std::unique_ptr<TIEDirectShow> Video = SourceWithGrabber(Layout);
    Video->Connect();
    return Video;
  }
  // Runs the source to the end of its stream.
  static void RunToTheEnd(TIEDirectShow& Video) {
    Video.Run();
    ASSERT_TRUE(WaitForGraphEvent(Video, EC_COMPLETE));
  }
};

TEST(DirectShowTables, NameSubtypesAndStandards) {
  EXPECT_EQ(VideoSubtypeName(MEDIASUBTYPE_RGB24), L"RGB24");
  EXPECT_EQ(VideoSubtypeName(MEDIASUBTYPE_MJPG), L"MJPG");
  EXPECT_EQ(VideoSubtypeName(MEDIASUBTYPE_YUY2), L"YUY2");
  EXPECT_EQ(VideoSubtypeName(MEDIASUBTYPE_ARGB32), L"ARGB32");
  EXPECT_EQ(VideoSubtypeName(MEDIASUBTYPE_AYUV), L"AYUV");
  EXPECT_EQ(VideoSubtypeName(MEDIATYPE_Video), L"");
  EXPECT_EQ(AnalogVideoStandardNames(0x30), L"PAL_B PAL_D");
  EXPECT_EQ(AnalogVideoStandardNames(0x100001), L"NTSC_M PAL_N_COMBO");
  // Flag 0x8 names no standard.
  EXPECT_EQ(AnalogVideoStandardNames(0x8), L"");
  EXPECT_EQ(AnalogVideoStandardNames(0), L"");
}

TEST_F(DirectShowSource, WithoutAGraphEveryOperationAnswersNothing) {
  TIEDirectShow Video;
  EXPECT_FALSE(Video.IsConnected());
  EXPECT_EQ(Video.GetState(), gsStopped);
  EXPECT_EQ(Video.GetDuration(), 0);
  EXPECT_EQ(Video.GetPosition(), 0);
  Video.SetTimeFormat(tfMediaTime);
  EXPECT_EQ(Video.GetTimeFormat(), tfNone);
  std::int32_t Width = 7, Height = 9;
  std::wstring Name = L"kept";
  Video.GetVideoFormat(Width, Height, Name);
  EXPECT_EQ(Width, 7);
  EXPECT_EQ(Height, 9);
  EXPECT_EQ(Name, L"kept");
  TIEBitmap Bitmap(5, 4, ie8g);
  EXPECT_FALSE(Video.GrabFrame(Bitmap));
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie8g);
  EXPECT_FALSE(Video.SetPosition(0));
}

TEST_F(DirectShowSource, ConnectsACaptureSourceAndReadsItsFormats) {
  const TTestVideoLayout Layout;
  std::unique_ptr<TIEDirectShow> Video = ConnectedSource(Layout);
  ASSERT_TRUE(Video->IsConnected());
  EXPECT_EQ(Video->GetState(), gsStopped);
  std::int32_t Width = 0, Height = 0;
  std::wstring Name;
  Video->GetVideoFormat(Width, Height, Name);
  EXPECT_EQ(Width, Layout.Width);
  EXPECT_EQ(Height, Layout.Height);
  EXPECT_EQ(Name, L"RGB24");
  EXPECT_EQ(Video->GetAverageFrameTime(), Layout.FrameTime);

  const auto& Formats = Video->CaptureFormats();
  ASSERT_EQ(Formats.size(), 2u);
  EXPECT_EQ(Formats[0]->SubtypeName, L"RGB24");
  EXPECT_EQ(Formats[0]->BitsPerSecond, TestVideoBitRate);
  EXPECT_EQ(Formats[0]->StandardNames, L"PAL_B PAL_D");
  EXPECT_EQ(Formats[0]->SmallestWidth, 32);
  EXPECT_EQ(Formats[0]->SmallestHeight, 24);
  EXPECT_EQ(Formats[0]->LargestWidth, 640);
  EXPECT_EQ(Formats[0]->LargestHeight, 480);
  EXPECT_EQ(Formats[0]->WidthStep, 8);
  EXPECT_EQ(Formats[0]->HeightStep, 4);
  EXPECT_EQ(Formats[1]->SubtypeName, L"");
  EXPECT_EQ(Formats[1]->StandardNames, L"");
  EXPECT_EQ(Formats[1]->LargestWidth, 320);
  EXPECT_TRUE(Video->CrossbarInputs().empty());

  Video->Disconnect();
  EXPECT_FALSE(Video->IsConnected());
  EXPECT_EQ(Formats.size(), 2u);
}

TEST_F(DirectShowSource, GrabsTheLastFrameIntoEmptySameSizeAndOtherBitmaps) {
  const TTestVideoLayout Layout;
  std::unique_ptr<TIEDirectShow> Video = ConnectedSource(Layout);
  RunToTheEnd(*Video);
  const std::int32_t Last = Layout.Frames - 1;

  TIEBitmap Empty;
  ASSERT_TRUE(Video->GrabFrame(Empty));
  EXPECT_TRUE(HoldsTestFrame(Empty, Last, Layout.Width, Layout.Height));

  // The same size and format: the frame goes into the pixels in place.
  TIEBitmap Same(Layout.Width, Layout.Height, ie24RGB);
  const std::uint8_t* Pixels = Same.Memory();
  ASSERT_TRUE(Video->GrabFrame(Same));
  EXPECT_EQ(Same.Memory(), Pixels);
  EXPECT_TRUE(HoldsTestFrame(Same, Last, Layout.Width, Layout.Height));

  TIEBitmap Other(10, 300, ie8g);
  ASSERT_TRUE(Video->GrabFrame(Other));
  EXPECT_TRUE(HoldsTestFrame(Other, Last, Layout.Width, Layout.Height));
}

// A source may deliver its rows top row first: the bitmap's row 0 is still
// the picture's top line.
TEST_F(DirectShowSource, TurnsATopDownFrameTheRightWayUp) {
  TTestVideoLayout Layout;
  Layout.TopDown = true;
  Layout.Width = 30;  // rows of 90 bytes padded to 92
  std::unique_ptr<TIEDirectShow> Video = ConnectedSource(Layout);
  RunToTheEnd(*Video);
  TIEBitmap Bitmap;
  ASSERT_TRUE(Video->GrabFrame(Bitmap));
  EXPECT_TRUE(HoldsTestFrame(Bitmap, Layout.Frames - 1, Layout.Width, Layout.Height));
  std::int32_t Width = 0, Height = 0;
  std::wstring Name;
  Video->GetVideoFormat(Width, Height, Name);
  EXPECT_EQ(Height, Layout.Height);
}

// A sample shorter than its format's frame is not read beyond its end: the
// grab fails and the bitmap stays as it was.
TEST_F(DirectShowSource, ASampleShorterThanItsFrameIsNotCopied) {
  TTestVideoLayout Layout;
  Layout.ShortSamples = true;
  std::unique_ptr<TIEDirectShow> Video = ConnectedSource(Layout);
  RunToTheEnd(*Video);
  TIEBitmap Bitmap(Layout.Width, Layout.Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Layout.Height; ++Y) std::memset(Bitmap.GetRow(Y), 7, Bitmap.GetRowLength());
  EXPECT_FALSE(Video->GrabFrame(Bitmap));
  EXPECT_EQ(Bitmap.GetRow(0)[0], 7);
  EXPECT_EQ(Bitmap.GetRow(Layout.Height - 1)[0], 7);
}

// A format without a frame time is measured by running the graph; a graph
// whose position never moves (one without a clock) gives up within the
// limit and answers 0.
TEST_F(DirectShowSource, MeasuringTheFrameTimeEnds) {
  TTestVideoLayout Layout;
  Layout.FrameTime = 0;
  std::unique_ptr<TIEDirectShow> Video = SourceWithGrabber(Layout);
  Video->ClockSource = csNoClock;
  Video->Connect();
  const auto Start = std::chrono::steady_clock::now();
  const std::int64_t FrameTime = Video->GetAverageFrameTime();
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));
  EXPECT_EQ(FrameTime, 0);
}

TEST_F(DirectShowSource, TimeFormatsOutsideTheTableChangeNothing) {
  std::unique_ptr<TIEDirectShow> Video = ConnectedSource(TTestVideoLayout{});
  const TIETimeFormat Before = Video->GetTimeFormat();
  Video->SetTimeFormat(6);
  EXPECT_EQ(Video->GetTimeFormat(), Before);
  // Only the low 7 bits count: 0x85 is 5, media time.
  Video->SetTimeFormat(tfNone);
  Video->SetTimeFormat(0x85);
  EXPECT_EQ(Video->GetTimeFormat(), tfMediaTime);
}

// OLE is initialised by every object and uninitialised by it again: a
// thread that made and freed one can still enter the multi-threaded
// apartment, and on such a thread no graph is built.
TEST(DirectShowThreads, OleIsInitialisedInPairsAndGraphsStayOffMultiThreadedApartments) {
  HRESULT AfterObject = E_FAIL;
  bool ConnectedInMta = true;
  std::thread([&] {
    { TIEDirectShow Video; }
    AfterObject = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::unique_ptr<TIEDirectShow> Video = SourceWithGrabber(TTestVideoLayout{});
    Video->Connect();
    ConnectedInMta = Video->IsConnected();
    if (SUCCEEDED(AfterObject)) CoUninitialize();
  }).join();
  EXPECT_EQ(AfterObject, S_OK);
  EXPECT_FALSE(ConnectedInMta);
}

// What Wine's DirectShow lacks fails cleanly: the windowless renderer (the
// frames still reach the grabber), capture files and the DVD navigator.
TEST_F(DirectShowSource, WhatThePlatformLacksLeavesTheRestWorking) {
  TTestVideoLayout Layout;
  std::unique_ptr<TIEDirectShow> Video = SourceWithGrabber(Layout);
  Video->ShowVideo = true;
  TTestTempDir Dir;
  Video->CaptureFileName = Dir.File("capture.AVI");
  Video->Connect();
  ASSERT_TRUE(Video->IsConnected());
  RunToTheEnd(*Video);
  TIEBitmap Bitmap;
  ASSERT_TRUE(Video->GrabFrame(Bitmap));
  EXPECT_TRUE(HoldsTestFrame(Bitmap, Layout.Frames - 1, Layout.Width, Layout.Height));
  Video->Disconnect();

  TIEDirectShow Dvd;
  Dvd.DvdVolumePath = L"D:\\";
  Dvd.Connect();
  EXPECT_EQ(Dvd.GetDuration(), 0);
  TIEBitmap Untouched(3, 3, ie8g);
  EXPECT_FALSE(Dvd.GrabFrame(Untouched));
}

}  // namespace
