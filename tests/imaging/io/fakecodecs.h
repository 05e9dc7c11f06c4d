// Codecs for the tests of the I/O component's wrappers: registered under
// file types of their own for the span of a test, they succeed, fail the way
// codecs fail (setting the abort flag) or raise.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "codecprogress.h"
#include "codectable.h"
#include "iebitmap.h"
#include "iemask.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "stream.h"

// File types that no real format uses.
constexpr std::int32_t FakeTypeA = 1001;
constexpr std::int32_t FakeTypeB = 1002;

// A stream of one byte, positioned at its start.
inline std::unique_ptr<TMemoryStream> OneByteStream(std::uint8_t Byte) {
  auto Stream = std::make_unique<TMemoryStream>();
  Stream->Write(&Byte, 1);
  Stream->SetPosition(0);
  return Stream;
}

enum class TFakeOutcome { Succeed, Fail, Throw };

class TScopedCodec {
 public:
  TScopedCodec(std::int32_t FileType, TIECodec Codec) : FFileType(FileType) {
    RegisterCodec(FileType, std::move(Codec));
  }
  ~TScopedCodec() { UnregisterCodec(FFileType); }
  TScopedCodec(const TScopedCodec&) = delete;
  TScopedCodec& operator=(const TScopedCodec&) = delete;

 private:
  std::int32_t FFileType;
};

// Ends a fake codec call the chosen way, after a progress report of 50.
inline void EndFakeCall(TCodecProgress& Progress, TFakeOutcome Outcome) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, 50);
  if (Outcome == TFakeOutcome::Fail) *Progress.Aborting = true;
  if (Outcome == TFakeOutcome::Throw) throw std::runtime_error("codec raised");
}

// Reads one byte V from the stream and makes a 4 x 3 ie24RGB image of V at 72 dpi.
inline TIECodec::TReader FakeReader(TFakeOutcome Outcome) {
  return [Outcome](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool,
                   std::unique_ptr<TIEMask>&) {
    std::uint8_t Value = 0;
    Stream.Read(&Value, 1);
    Bitmap.AllocatePixels(4, 3, ie24RGB);
    Bitmap.FillAll(Value);
    Params.SetDpiX(72);
    Params.SetDpiY(72);
    EndFakeCall(Progress, Outcome);
  };
}

// Writes the bitmap's width as one byte.
inline TIECodec::TWriter FakeWriter(TFakeOutcome Outcome) {
  return [Outcome](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals&, TCodecProgress& Progress) {
    const auto Width = static_cast<std::uint8_t>(Bitmap.GetWidth());
    Stream.Write(&Width, 1);
    EndFakeCall(Progress, Outcome);
  };
}

inline TIECodec FakeCodec(TFakeOutcome Outcome) {
  TIECodec Codec;
  Codec.Read = FakeReader(Outcome);
  Codec.Write = FakeWriter(Outcome);
  return Codec;
}

// Records a component's progress calls and finish steps (from any thread),
// and the component's Aborting as each finish step reports it.
class TFinishProbe {
 public:
  explicit TFinishProbe(TImagingIO& IO) {
    IO.OnProgress = [this](TObject*, std::int32_t Percent) {
      std::lock_guard Guard(FLock);
      FProgress.push_back(Percent);
    };
    IO.OnFinishWork = [this, &IO](TObject*) {
      std::lock_guard Guard(FLock);
      ++FFinishes;
      FProgressAtFinish = FProgress.empty() ? -1 : FProgress.back();
      FAbortingAtFinish = IO.Aborting();
    };
  }
  int Finishes() {
    std::lock_guard Guard(FLock);
    return FFinishes;
  }
  // The last progress reported before the last finish.
  int ProgressAtFinish() {
    std::lock_guard Guard(FLock);
    return FProgressAtFinish;
  }
  // Aborting when the last finish was reported.
  bool AbortingAtFinish() {
    std::lock_guard Guard(FLock);
    return FAbortingAtFinish;
  }
  std::vector<int> Progress() {
    std::lock_guard Guard(FLock);
    return FProgress;
  }

 private:
  std::mutex FLock;
  int FFinishes = 0;
  int FProgressAtFinish = -1;
  bool FAbortingAtFinish = false;
  std::vector<int> FProgress;
};

// A fake reader that notes where it ran and waits for the test to open Gate.
struct TGatedReader {
  explicit TGatedReader(TImagingIO& IO) : FIO(IO) {}

  TIECodec Codec() {
    TIECodec Result;
    Result.Read = [this](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                         bool ParamsOnly, std::unique_ptr<TIEMask>& Mask) {
      Thread = std::this_thread::get_id();
      SawWorker = FIO.IsWorkerThread();
      Opened.wait_for(std::chrono::seconds(10));
      FakeReader(TFakeOutcome::Succeed)(Stream, Bitmap, Params, Progress, ParamsOnly, Mask);
    };
    return Result;
  }

  std::promise<void> Gate;
  std::shared_future<void> Opened = Gate.get_future().share();
  std::thread::id Thread;
  bool SawWorker = false;

 private:
  TImagingIO& FIO;
};

// The load of a large photo: the codec writes the rows of a 256 x 256 image
// into the bitmap it was given, over and over the first row until Release is
// set and then to the last, stopping as soon as Aborting is set (or after
// ten seconds).
struct TLongLoad {
  static constexpr std::int32_t Side = 256;

  TIECodec Codec() {
    TIECodec Result;
    Result.Read = [this](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals&, TCodecProgress& Progress, bool,
                         std::unique_ptr<TIEMask>&) {
      std::uint8_t Value = 0;
      Stream.Read(&Value, 1);
      Bitmap.AllocatePixels(Side, Side, ie24RGB);
      Progress.OnProgress(Progress.Sender, 0);
      ++Begun;
      const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      std::int32_t Row = 0;
      while (Row < Side && !*Progress.Aborting && std::chrono::steady_clock::now() < Deadline) {
        std::memset(Bitmap.GetRow(Row), Value, Side * 3);
        if (Release) {
          ++Row;
        } else {
          std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
      }
      ++Returned;
    };
    return Result;
  }

  // Until the codec has begun Count loads (at most ten seconds).
  void WaitBegun(int Count) const {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Begun < Count && std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }

  std::atomic<bool> Release{false};
  std::atomic<int> Begun{0};
  std::atomic<int> Returned{0};
};
