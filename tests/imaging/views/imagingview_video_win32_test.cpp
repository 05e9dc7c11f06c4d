// An image view as the notify window of its I/O companion's video source,
// fed by the tests' source filter through a real DirectShow graph.
#include <windows.h>
// windows.h first: ole2.h needs its types.
#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "ieds_win32.h"
#include "imaging/io/testvideosource_win32.h"
#include "imagingio.h"
#include "viewfixture_win32.h"

namespace {

class ImagingViewVideo : public ViewTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ViewTest::SetUp();
  }
  void TearDown() override {
    ViewTest::TearDown();
    OleUninitialize();
  }
  // Lets the view handle what was posted to it.
  static void HandlePostedMessages() {
    RunUntil([] { return false; }, std::chrono::milliseconds(200));
  }
};

TEST_F(ImagingViewVideo, ReceivesNewFramesAndTheEndOfTheStream) {
  const TTestVideoLayout Layout;
  TIEDirectShow& Video = *View->GetIOCompanion().GetDirectShow();
  EXPECT_EQ(Video.NotifyWindow(), View->Handle());
  IBaseFilter* Source = NewTestVideoSource(Layout);
  Video.SetVideoSourceFilter(Source);
  Source->Release();
  Video.GrabFrames = true;
  Video.Connect();
  ASSERT_TRUE(Video.IsConnected());

  std::vector<std::int32_t> Frames;
  bool Ended = false;
  View->OnDShowNewFrame = [&](TObject* Sender) {
    EXPECT_EQ(Sender, View);
    // No frame is announced while one is handled.
    EXPECT_FALSE(Video.FramesWanted());
    TIEBitmap Frame;
    ASSERT_TRUE(Video.GrabFrame(Frame));
    std::uint8_t First[3];
    for (std::int32_t Index = 0; Index < Layout.Frames; ++Index) {
      TestVideoPixel(Index, 0, 0, First);
      if (Frame.GetRow(0)[0] == First[0]) Frames.push_back(Index);
    }
  };
  View->OnDShowEvent = [&](TObject* Sender) {
    EXPECT_EQ(Sender, View);
    long Code = 0;
    while (Video.GetEvent(Code)) Ended = Ended || Code == EC_COMPLETE;
  };
  Video.Run();
  ASSERT_TRUE(RunUntil([&] { return Ended; }, std::chrono::seconds(10)));
  ASSERT_FALSE(Frames.empty());
  EXPECT_TRUE(std::is_sorted(Frames.begin(), Frames.end()));
  EXPECT_EQ(Frames.back(), Layout.Frames - 1);
  EXPECT_TRUE(Video.FramesWanted());
}

// The messages carry the source's address, and may be handled after it has
// gone: such a message is ignored, its address never read.
TEST_F(ImagingViewVideo, MessagesOfAVideoSourceThatHasGoneAreIgnored) {
  bool Fired = false;
  View->OnDShowNewFrame = [&](TObject*) { Fired = true; };
  View->OnDShowEvent = [&](TObject*) { Fired = true; };
  auto Freed = std::make_unique<TIEDirectShow>();
  const auto FreedAddress = reinterpret_cast<LPARAM>(Freed.get());
  Freed.reset();
  // Memory that would read as a connected source.
  const std::vector<std::uint64_t> NotASource(sizeof(TIEDirectShow) / sizeof(std::uint64_t) + 1, ~0ULL);
  const auto NotASourceAddress = reinterpret_cast<LPARAM>(NotASource.data());
  for (const LPARAM Address : {FreedAddress, NotASourceAddress}) {
    PostMessageW(View->Handle(), IEM_NEWFRAME, 0, Address);
    PostMessageW(View->Handle(), IEM_VIDEOEVENT, 0, Address);
  }
  HandlePostedMessages();
  EXPECT_FALSE(Fired);
}

}  // namespace
