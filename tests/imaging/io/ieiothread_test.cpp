#include "ieiothread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fakecodecs.h"
#include "imagingio.h"
#include "memorystream.h"
#include "platform.h"
#include "testtempdir.h"
#include "testview.h"

namespace {

using namespace std::chrono_literals;

TEST(IOWorkers, AComponentWithItsOwnBitmapWorksSynchronouslyInAsyncMode) {
  TImagingIO IO(nullptr);
  TGatedReader Reader(IO);
  Reader.Gate.set_value();
  TScopedCodec Codec(FakeTypeA, Reader.Codec());
  TFinishProbe Probe(IO);
  IO.SetAsyncMode(true);
  auto Stream = OneByteStream(8);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_EQ(Reader.Thread, std::this_thread::get_id());
  EXPECT_EQ(IO.WorkingBitmap()->GetPixelBGR(0, 0).r, 8);
}

// On a view's bitmap the load returns before decoding; the worker decodes,
// tells the view of the new image on its own thread and, the view having no
// window, delivers the events itself.
TEST(IOWorkers, AnAsyncLoadReturnsAtOnceAndRunsOnAWorker) {
  TTestView View;
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  IO.SetAsyncMode(true);
  TGatedReader Reader(IO);
  TScopedCodec Codec(FakeTypeA, Reader.Codec());
  TFinishProbe Probe(IO);
  std::thread::id FinishThread;
  auto CountFinish = IO.OnFinishWork;
  IO.OnFinishWork = [&](TObject* Sender) {
    FinishThread = std::this_thread::get_id();
    CountFinish(Sender);
  };
  auto Stream = OneByteStream(44);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_EQ(Probe.Finishes(), 0);
  Reader.Gate.set_value();
  IO.WaitWorkerThreads(false);

  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_EQ(Probe.Progress(), (std::vector<int>{50, 100}));
  EXPECT_TRUE(Reader.SawWorker);
  EXPECT_NE(Reader.Thread, std::this_thread::get_id());
  EXPECT_EQ(FinishThread, Reader.Thread);
  EXPECT_EQ(View.Displayed->GetPixelBGR(0, 0).r, 44);
  EXPECT_EQ(View.Updates, 0) << "a worker refreshes a view only through its window";
  ASSERT_EQ(View.ImageChangeThreads.size(), 1u);
  EXPECT_EQ(View.ImageChangeThreads[0], Reader.Thread);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_FALSE(IO.IsWorkerThread());
}

// A codec that runs out of memory half-way, or a file that does not open:
// the load has failed by the time its finish step reports, whether it ran on
// the caller's thread (which then gets the exception) or on a worker (where
// it goes no further, and which leaves no worker behind).
TEST(IOWorkers, ALoadThatRaisesHasFailedWhenTheFinishStepReportsSyncOrAsync) {
  TIECodec Codec;
  Codec.Read = [](TStream&, TIEBitmap& Bitmap, TIOParamsVals&, TCodecProgress& Progress, bool,
                  std::unique_ptr<TIEMask>&) {
    Bitmap.AllocatePixels(4, 4, ie24RGB);
    Progress.OnProgress(Progress.Sender, 50);
    throw std::bad_alloc();
  };
  TScopedCodec Registered(FakeTypeA, Codec);
  TTestTempDir Dir;
  const std::wstring File = Dir.File("photo.fake", "x");
  const std::wstring Missing = Dir.File("missing.fake");
  for (const bool Async : {false, true}) {
    // From a stream (no name), a file, and a file that does not exist.
    for (const std::wstring& FileName : {std::wstring(), File, Missing}) {
      SCOPED_TRACE(std::string(Async ? "async, " : "sync, ") + platform::WideToAnsi(FileName));
      TIEBitmap Mine;
      TImagingIO IO(nullptr);
      IO.BindBitmap(&Mine);
      IO.SetAsyncMode(Async);
      TFinishProbe Probe(IO);
      auto Stream = OneByteStream(1);
      const auto Load = [&] {
        if (FileName.empty()) {
          IO.LoadCodecStream(FakeTypeA, *Stream);
        } else {
          IO.LoadCodecFile(FakeTypeA, FileName);
        }
      };
      if (Async) {
        EXPECT_NO_THROW(Load());
      } else {
        EXPECT_ANY_THROW(Load());
      }
      IO.WaitWorkerThreads(false);
      EXPECT_EQ(Probe.Finishes(), 1);
      EXPECT_EQ(Probe.ProgressAtFinish(), 100);
      EXPECT_TRUE(Probe.AbortingAtFinish());
      EXPECT_TRUE(IO.Aborting());
    }
  }
}

TEST(IOWorkers, WaitingWithAbortStopsARunningCodec) {
  std::atomic<bool> Stopped{false};
  TIECodec Codec;
  Codec.Read = [&Stopped](TStream&, TIEBitmap&, TIOParamsVals&, TCodecProgress& Progress, bool,
                          std::unique_ptr<TIEMask>&) {
    const auto Deadline = std::chrono::steady_clock::now() + 10s;
    while (!*Progress.Aborting && std::chrono::steady_clock::now() < Deadline) std::this_thread::sleep_for(1ms);
    Stopped = Progress.Aborting->load();
  };
  TScopedCodec Registered(FakeTypeA, Codec);
  TIEBitmap Mine;
  TImagingIO IO(nullptr);
  IO.BindBitmap(&Mine);
  IO.SetAsyncMode(true);
  auto Stream = OneByteStream(1);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  IO.WaitWorkerThreads(true);
  EXPECT_TRUE(Stopped);
  EXPECT_TRUE(IO.Aborting());
}

// A view that goes away while a worker decodes into its bitmap tells the
// component before the bitmap goes; the component stops the load and waits
// for it there, so that nothing is written into freed memory.
TEST(IOWorkers, AViewFreedDuringAnAsyncLoadStopsTheLoadBeforeItsBitmapGoes) {
  TLongLoad Long;
  TScopedCodec Registered(FakeTypeA, Long.Codec());
  auto View = std::make_unique<TTestView>();
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(View.get());
  IO.SetAsyncMode(true);
  TFinishProbe Probe(IO);
  auto Stream = OneByteStream(9);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  Long.WaitBegun(1);
  View.reset();
  EXPECT_EQ(Long.Returned, 1) << "the load went on after its view was gone";
  IO.WaitWorkerThreads(false);
  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_EQ(IO.AttachedImaging(), nullptr);
  EXPECT_TRUE(IO.OwnsWorkingBitmap());
}

// What one load reported, from its worker.
struct TLoadNews {
  std::atomic<int> Progress{0};
  std::atomic<int> Finishes{0};
  std::atomic<bool> AbortingAtFinish{false};
};

// Hundreds of loads, each cancelled, finished, or stopped by the bitmap being
// replaced (and freed at once) while it runs. Meanwhile the main thread takes
// the events back: each load reports only to the events it was started with,
// once, and a stopped one reports a failure.
TEST(IOWorkers, ConcurrentLoadsReportToTheirOwnEventsAndStopBeforeTheirBitmapIsReplaced) {
  TLongLoad Long;
  TScopedCodec Registered(FakeTypeA, Long.Codec());
  TImagingIO IO(nullptr);
  IO.SetAsyncMode(true);
  auto Bitmap = std::make_unique<TIEBitmap>();
  IO.BindBitmap(Bitmap.get());
  constexpr int Rounds = 300;
  std::vector<TLoadNews> News(Rounds);
  std::atomic<int> Strays{0};
  for (int Round = 0; Round < Rounds; ++Round) {
    TLoadNews& Mine = News[static_cast<std::size_t>(Round)];
    IO.OnProgress = [&Mine](TObject*, std::int32_t) { ++Mine.Progress; };
    IO.OnFinishWork = [&Mine, &IO](TObject*) {
      Mine.AbortingAtFinish = IO.Aborting();
      ++Mine.Finishes;
    };
    const auto Value = static_cast<std::uint8_t>(Round);
    auto Stream = OneByteStream(Value);
    Long.Release = false;
    const int BegunBefore = Long.Begun;
    IO.LoadCodecStream(FakeTypeA, *Stream);
    IO.OnProgress = [&Strays](TObject*, std::int32_t) { ++Strays; };
    IO.OnFinishWork = [&Strays](TObject*) { ++Strays; };
    const int Ending = Round % 3;
    if (Ending == 0) {
      IO.WaitWorkerThreads(true);
    } else if (Ending == 1) {
      Long.Release = true;
      IO.WaitWorkerThreads(false);
      EXPECT_EQ(Bitmap->GetPixelBGR(TLongLoad::Side - 1, TLongLoad::Side - 1).r, Value) << Round;
    } else {
      Long.WaitBegun(BegunBefore + 1);
      auto Next = std::make_unique<TIEBitmap>();
      IO.BindBitmap(Next.get());
      Bitmap = std::move(Next);
    }
    ASSERT_EQ(Mine.Finishes, 1) << Round;
    EXPECT_EQ(Mine.AbortingAtFinish, Ending != 1) << Round;
    EXPECT_GE(Mine.Progress, 1) << Round;
  }
  EXPECT_EQ(Strays, 0);
}

// A component whose test can hand any call to a worker.
class TWorkerCallIO : public TImagingIO {
 public:
  TWorkerCallIO() : TImagingIO(nullptr) {}
  using TImagingIO::HandOffToWorker;
};

// The abort is asked for while the worker is listed but before its load has
// begun: the load's own clearing of Aborting must not undo it, so its codec
// starts with Aborting set.
TEST(IOWorkers, AnAbortAskedForBeforeAWorkerBeginsItsLoadReachesItsCodec) {
  std::atomic<bool> CodecSawAbort{false};
  TIECodec Codec;
  Codec.Read = [&CodecSawAbort](TStream&, TIEBitmap&, TIOParamsVals&, TCodecProgress& Progress, bool,
                                std::unique_ptr<TIEMask>&) { CodecSawAbort = Progress.Aborting->load(); };
  TScopedCodec Registered(FakeTypeA, Codec);
  TTestView View;
  TWorkerCallIO IO;
  IO.SetAttachedImaging(&View);
  IO.SetAsyncMode(true);
  auto Stream = OneByteStream(44);
  std::promise<void> Begin;
  ASSERT_TRUE(IO.HandOffToWorker([&IO, &Stream, Begun = Begin.get_future().share()] {
    Begun.wait();
    IO.LoadCodecStream(FakeTypeA, *Stream);
  }));
  std::thread Opener([&] {
    while (!IO.Aborting()) std::this_thread::sleep_for(1ms);
    Begin.set_value();
  });
  IO.WaitWorkerThreads(true);
  Opener.join();
  EXPECT_TRUE(CodecSawAbort);
}

// Each component is destroyed right after handing a load to a worker: the
// destructor waits for the worker, which finishes its load.
TEST(IOWorkers, DestroyingAComponentInTheMiddleOfALoadWaitsForIt) {
  TIECodec Codec = FakeCodec(TFakeOutcome::Succeed);
  Codec.Read = [Read = Codec.Read](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                                   bool ParamsOnly, std::unique_ptr<TIEMask>& Mask) {
    std::this_thread::yield();
    Read(Stream, Bitmap, Params, Progress, ParamsOnly, Mask);
  };
  TScopedCodec Registered(FakeTypeA, Codec);
  TIEBitmap Mine;
  std::atomic<int> Finished{0};
  for (int Round = 0; Round < 200; ++Round) {
    auto Stream = OneByteStream(static_cast<std::uint8_t>(Round));
    auto IO = std::make_unique<TImagingIO>(nullptr);
    IO->BindBitmap(&Mine);
    IO->SetAsyncMode(true);
    IO->OnFinishWork = [&Finished](TObject*) { ++Finished; };
    IO->LoadCodecStream(FakeTypeA, *Stream);
    IO.reset();
    ASSERT_EQ(Finished, Round + 1);
  }
  EXPECT_EQ(Mine.GetPixelBGR(0, 0).r, 199);
}

}  // namespace
