/*
 * Splits rows into contiguous bands and scans them at the same time, with a thread for each band
 * after the first, which the calling thread takes itself. Bands that got no thread are scanned by
 * the caller afterwards. RowDone runs only on the calling thread, in ascending row order.
 */
#include "ierowbands.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "fpu.h"

namespace {

// The threads of the bands after the first; whatever way the caller leaves,
// they are waited for, since they use the caller's data.
class TBandThreads {
 public:
  TBandThreads() = default;
  TBandThreads(const TBandThreads&) = delete;
  TBandThreads& operator=(const TBandThreads&) = delete;
  ~TBandThreads() {
    for (std::thread& Thread : FThreads) {
      if (Thread.joinable()) Thread.join();
    }
  }

  // False when the platform has no thread to give.
  template <typename F>
  bool Start(F&& Work) {
    try {
      FThreads.emplace_back(std::forward<F>(Work));
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }
  void Wait(std::size_t Index) { FThreads[Index].join(); }
  std::size_t Count() const { return FThreads.size(); }

 private:
  std::vector<std::thread> FThreads;
};

}  // namespace

// hardware_concurrency may answer 0, hence the floor of 1. With a minimum of 100, 350 samples give
// 3 bands on four processors, and 50 samples give 1.
std::int32_t BandsWorthRunning(std::int64_t Samples, std::int64_t MinimumSamples) {
  const auto Processors = static_cast<std::int64_t>(std::max(std::thread::hardware_concurrency(), 1u));
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(Samples / std::max<std::int64_t>(MinimumSamples, 1), 1, Processors));
}

void ScanRowsInBands(std::int32_t RowCount, std::int32_t Bands, const std::function<void(std::int32_t Row)>& ScanRow,
                     const std::function<void(std::int32_t Row)>& RowDone) {
  if (RowCount < 1) return;
  Bands = std::clamp(Bands, 1, RowCount);
  // 10 rows in 3 bands start at 0, 3 and 6 and end at 10; the product is 64-bit so that it cannot
  // overflow.
  const auto BandStart = [RowCount, Bands](std::int32_t Band) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(RowCount) * Band / Bands);
  };
  const auto Scan = [&ScanRow](std::int32_t First, std::int32_t Last) {
    for (std::int32_t Y = First; Y < Last; ++Y) ScanRow(Y);
  };
  // Declared after Scan, which the threads use by reference, so that its destructor joins them
  // before Scan goes.
  TBandThreads Threads;
  for (std::int32_t Band = 1; Band < Bands; ++Band) {
    const std::int32_t First = BandStart(Band), Last = BandStart(Band + 1);
    const bool Started = Threads.Start([&Scan, First, Last] {
      SetX87ExtendedPrecision();
      Scan(First, Last);
    });
    // Stopping at the first failure keeps thread Band - 1 matched to its band, which the lookup
    // below relies on.
    if (!Started) break;
  }
  for (std::int32_t Y = 0; Y < BandStart(1); ++Y) {
    ScanRow(Y);
    RowDone(Y);
  }
  for (std::int32_t Band = 1; Band < Bands; ++Band) {
    const std::int32_t First = BandStart(Band), Last = BandStart(Band + 1);
    const auto Index = static_cast<std::size_t>(Band - 1);
    if (Index < Threads.Count()) {
      Threads.Wait(Index);
    } else {
      Scan(First, Last);
    }
    for (std::int32_t Y = First; Y < Last; ++Y) RowDone(Y);
  }
}
