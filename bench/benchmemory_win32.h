// The process's memory as Windows counts it: the working set (pages in
// physical memory) and the pagefile usage (private committed bytes), now and
// at their peaks. Wine counts the pagefile usage as the resident memory that
// no file or section backs (so not a DIB section's), and gives its current
// value as its peak. Each figure is one tab-separated line on the standard
// output, in megabytes,
//   memory  GROUP  NAME  MEGABYTES
// which scripts/bench lists under its table.
#pragma once

#include <windows.h>
// The memory counters need the base declarations first.
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

struct TProcessMemory {
  std::uint64_t WorkingSet = 0;
  std::uint64_t Pagefile = 0;

  TProcessMemory Max(const TProcessMemory& Other) const {
    return {std::max(WorkingSet, Other.WorkingSet), std::max(Pagefile, Other.Pagefile)};
  }
};

// The counters now and the process's peaks so far.
struct TMemorySnapshot {
  TProcessMemory Current;
  TProcessMemory Peak;
};

inline TMemorySnapshot ProcessMemorySnapshot() {
  PROCESS_MEMORY_COUNTERS Counters{};
  Counters.cb = sizeof(Counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &Counters, sizeof(Counters))) return {};
  return {{Counters.WorkingSetSize, Counters.PagefileUsage}, {Counters.PeakWorkingSetSize, Counters.PeakPagefileUsage}};
}

inline void ReportMemory(const std::string& Group, const std::string& Name, std::uint64_t Bytes) {
  std::printf("memory\t%s\t%s\t%.1f\n", Group.c_str(), Name.c_str(), static_cast<double>(Bytes) / (1024.0 * 1024.0));
  std::fflush(stdout);
}

// The peak of a stretch of work, which the process's own peaks cannot tell
// once an earlier stretch went higher (Windows never lowers them): the
// counters sampled every 5 ms on a thread of its own (a photo's memory takes
// far longer to come and go; under Wine each sample reads and parses a file
// of the kernel's, which more often would take a core's work from the
// measurement), and the process's peaks where they rose during the stretch.
class TMemoryPeakWatch {
 public:
  TMemoryPeakWatch() : FSampler([this] { Sample(); }) {}
  ~TMemoryPeakWatch() {
    FStop = true;
    FSampler.join();
  }
  TMemoryPeakWatch(const TMemoryPeakWatch&) = delete;
  TMemoryPeakWatch& operator=(const TMemoryPeakWatch&) = delete;

  // Starts a stretch.
  void Start() {
    const TMemorySnapshot Now = ProcessMemorySnapshot();
    const std::lock_guard<std::mutex> Guard(FLock);
    FPeakAtStart = Now.Peak;
    FHighest = Now.Current;
  }

  // The peak of the stretch since Start.
  TProcessMemory Peak() {
    const TMemorySnapshot Now = ProcessMemorySnapshot();
    const std::lock_guard<std::mutex> Guard(FLock);
    TProcessMemory Highest = FHighest.Max(Now.Current);
    // A process peak that rose was reached in this stretch, and is exact.
    if (Now.Peak.WorkingSet > FPeakAtStart.WorkingSet) Highest.WorkingSet = Now.Peak.WorkingSet;
    if (Now.Peak.Pagefile > FPeakAtStart.Pagefile) Highest.Pagefile = Now.Peak.Pagefile;
    return Highest;
  }

 private:
  void Sample() {
    while (!FStop) {
      const TProcessMemory Now = ProcessMemorySnapshot().Current;
      {
        const std::lock_guard<std::mutex> Guard(FLock);
        FHighest = FHighest.Max(Now);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::mutex FLock;
  TProcessMemory FPeakAtStart;
  TProcessMemory FHighest;
  std::atomic<bool> FStop{false};
  std::thread FSampler;
};
