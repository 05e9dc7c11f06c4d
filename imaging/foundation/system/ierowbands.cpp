#include "ierowbands.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "fpu.h"
#include "thread.h"

namespace {

// Threads kept from one pass to the next: under Wine, starting and ending a
// thread costs about a millisecond, as much as a band of a photo's pass.
// One for each processor but the caller's, they take the bands after the
// first of one pass at a time; the caller takes any band that no thread has
// taken yet, so a pass never waits for a thread to wake.
class TBandWorkers {
 public:
  ~TBandWorkers() {
    {
      std::lock_guard Lock(FMutex);
      FStopping = true;
    }
    FWake.notify_all();
    for (std::thread& Thread : FThreads) Thread.join();
  }

  // Runs Band(B) for every B in 1 .. Bands − 1 on the threads and the
  // calling thread, after First(): the caller's own work. False, with
  // nothing run, when another pass holds the threads. What a band raises
  // leaves here, on the calling thread, once no band runs any more: on a
  // kept thread it would end the program.
  bool Run(std::int32_t Bands, const std::function<void(std::int32_t Band)>& Band, const std::function<void()>& First) {
    {
      std::lock_guard Lock(FMutex);
      if (FBand != nullptr) return false;
      AddThreads(std::min(Bands, ProcessorCount()) - 1);
      FBand = &Band;
      FNext = 1;
      FBands = Bands;
    }
    FWake.notify_all();
    // Whatever way First leaves, the bands taken are waited for, since they
    // use the caller's data, and no other is taken.
    try {
      First();
    } catch (...) {
      Finish(false);
      throw;
    }
    if (const std::exception_ptr Raised = Finish(true)) std::rethrow_exception(Raised);
    return true;
  }

 private:
  void AddThreads(std::int32_t Wanted) {
    while (static_cast<std::int32_t>(FThreads.size()) < Wanted) {
      try {
        FThreads.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  // Under the lock: the next band untaken, or 0 when none is left.
  std::int32_t TakeBand() {
    if (FBand == nullptr || FNext >= FBands) return 0;
    ++FRunning;
    return FNext++;
  }

  // Runs one band with the lock released. A band that raises keeps its
  // exception for the caller, and no band starts after it.
  void RunBand(std::unique_lock<std::mutex>& Lock, std::int32_t Band) {
    const auto& Work = *FBand;
    Lock.unlock();
    std::exception_ptr Raised;
    try {
      Work(Band);
    } catch (...) {
      Raised = std::current_exception();
    }
    Lock.lock();
    if (Raised) {
      if (!FRaised) FRaised = Raised;
      FNext = FBands;
    }
    if (--FRunning == 0) FDone.notify_all();
  }

  // Once the pass's bands are all done: what the first band to raise raised.
  std::exception_ptr Finish(bool Completely) {
    std::unique_lock Lock(FMutex);
    if (!Completely) FNext = FBands;
    while (const std::int32_t Band = TakeBand()) RunBand(Lock, Band);
    FDone.wait(Lock, [this] { return FRunning == 0; });
    FBand = nullptr;
    return std::exchange(FRaised, nullptr);
  }

  void Serve() {
    SetX87ExtendedPrecision();
    std::unique_lock Lock(FMutex);
    for (;;) {
      FWake.wait(Lock, [this] { return FStopping || (FBand != nullptr && FNext < FBands); });
      if (FStopping) return;
      RunBand(Lock, TakeBand());
    }
  }

  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FDone;
  std::vector<std::thread> FThreads;
  const std::function<void(std::int32_t Band)>* FBand = nullptr;
  std::int32_t FNext = 0;
  std::int32_t FBands = 0;
  std::int32_t FRunning = 0;
  std::exception_ptr FRaised;
  bool FStopping = false;
};

std::mutex WorkersMutex;
TBandWorkers* Workers = nullptr;

TBandWorkers& SharedWorkers() {
  std::lock_guard Lock(WorkersMutex);
  if (Workers == nullptr) Workers = new TBandWorkers;
  return *Workers;
}

}  // namespace

std::int32_t BandsWorthRunning(std::int64_t Samples, std::int64_t MinimumSamples) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(Samples / std::max<std::int64_t>(MinimumSamples, 1), 1, ProcessorCount()));
}

void ScanRowsInBands(std::int32_t RowCount, std::int32_t Bands, const std::function<void(std::int32_t Row)>& ScanRow,
                     const std::function<void(std::int32_t Row)>& RowDone) {
  if (RowCount < 1) return;
  Bands = std::clamp(Bands, 1, RowCount);
  const auto BandStart = [RowCount, Bands](std::int32_t Band) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(RowCount) * Band / Bands);
  };
  const std::function<void(std::int32_t Band)> ScanBand = [&](std::int32_t Band) {
    for (std::int32_t Y = BandStart(Band), Last = BandStart(Band + 1); Y < Last; ++Y) ScanRow(Y);
  };
  const auto FirstBand = [&] {
    for (std::int32_t Y = 0; Y < BandStart(1); ++Y) {
      ScanRow(Y);
      RowDone(Y);
    }
  };
  if (Bands == 1 || !SharedWorkers().Run(Bands, ScanBand, FirstBand)) {
    FirstBand();
    for (std::int32_t Band = 1; Band < Bands; ++Band) ScanBand(Band);
  }
  for (std::int32_t Y = BandStart(1); Y < RowCount; ++Y) RowDone(Y);
}

void StopRowBandWorkers() {
  std::lock_guard Lock(WorkersMutex);
  delete Workers;
  Workers = nullptr;
}
