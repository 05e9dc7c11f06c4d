#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "fakecodecs.h"
#include "ieiothread.h"
#include "imagingio.h"
#include "windowedview_win32.h"

namespace {

// The slot of the next handle. Wine reports no handle count, but hands out the
// lowest free slot of its handle table: a handle left open by the rounds moves
// the next one to another slot.
HANDLE FreeHandleSlot() {
  const HANDLE Probe = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  CloseHandle(Probe);
  return Probe;
}

// The load returns at once; the worker has the view's window made on the GUI
// thread and posts progress, the refresh and the finish to it, in order,
// instead of calling the events itself.
TEST(IOWorkersWin32, AnAsyncLoadPostsItsNewsToTheViewsWindow) {
  TWindowedView View;
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  IO.SetAsyncMode(true);
  TGatedReader Reader(IO);
  TScopedCodec Codec(FakeTypeA, Reader.Codec());
  TFinishProbe Probe(IO);
  auto Stream = OneByteStream(61);

  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_FALSE(View.HandleAllocated());
  Reader.Gate.set_value();
  ASSERT_TRUE(PumpMessagesUntil([&View] { return View.Received(IEM_FINISHWORK); }));
  IO.WaitWorkerThreads(false);

  EXPECT_EQ(View.CreatedOn, std::this_thread::get_id());
  const std::vector<std::pair<UINT, WPARAM>> Expected = {
      {IEM_PROGRESS, 50}, {IEM_UPDATE, 0}, {IEM_PROGRESS, 100}, {IEM_FINISHWORK, 0}};
  EXPECT_EQ(View.Messages, Expected);
  EXPECT_EQ(Probe.Finishes(), 0);
  EXPECT_TRUE(Probe.Progress().empty());
  EXPECT_EQ(View.Updates, 0);
  ASSERT_EQ(View.ImageChangeThreads.size(), 1u);
  EXPECT_EQ(View.ImageChangeThreads[0], Reader.Thread);
  EXPECT_EQ(View.Displayed->GetPixelBGR(2, 2).r, 61);
}

// The component lets go of the view while its worker waits for the GUI
// thread to make the view's window: no window is made for a view let go, and
// the worker's news, a failure, go to the component's events instead.
TEST(IOWorkersWin32, AViewLetGoWhileAWorkerWaitsForItsWindowGetsNoWindowAndNoNews) {
  TLongLoad Long;
  TScopedCodec Codec(FakeTypeA, Long.Codec());
  auto Stream = OneByteStream(3);
  TWindowedView View;
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  IO.SetAsyncMode(true);
  TFinishProbe Probe(IO);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  // The codec's first progress report waits for the window.
  IO.SetAttachedImaging(nullptr);
  IO.WaitWorkerThreads(false);
  EXPECT_FALSE(View.HandleAllocated());
  EXPECT_TRUE(View.Messages.empty());
  EXPECT_EQ(Probe.Progress(), (std::vector<int>{0, 100}));
  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_TRUE(Probe.AbortingAtFinish());
}

// Each component is destroyed while its worker needs the GUI thread to make
// the view's window: the destructor's wait serves that call, so nothing
// deadlocks, and every thread and window handle is returned.
TEST(IOWorkersWin32, DestroyingComponentsInTheMiddleOfLoadsNeitherDeadlocksNorLeaks) {
  TScopedCodec Codec(FakeTypeA, FakeCodec(TFakeOutcome::Succeed));
  auto Round = [](std::uint8_t Value) {
    auto Stream = OneByteStream(Value);
    auto View = std::make_unique<TWindowedView>();
    auto IO = std::make_unique<TImagingIO>(nullptr);
    IO->SetAttachedImaging(View.get());
    IO->SetAsyncMode(true);
    TFinishProbe Probe(*IO);
    IO->LoadCodecStream(FakeTypeA, *Stream);
    IO.reset();
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Message);
    return View->Displayed->GetPixelBGR(0, 0).r == Value && View->Received(IEM_FINISHWORK);
  };
  ASSERT_TRUE(Round(1));  // the first round sets up what the process keeps
  const HANDLE SlotBefore = FreeHandleSlot();
  int Complete = 0;
  for (int I = 0; I < 200; ++I) Complete += Round(static_cast<std::uint8_t>(I)) ? 1 : 0;
  EXPECT_EQ(Complete, 200);
  // A handle left open per round would move the slot by hundreds; the
  // process's own background threads may hold a few at any moment.
  // Handle values step by 4.
  const std::intptr_t SlotsMoved =
      (reinterpret_cast<std::intptr_t>(FreeHandleSlot()) - reinterpret_cast<std::intptr_t>(SlotBefore)) / 4;
  EXPECT_LT(SlotsMoved, 16);
}

}  // namespace
