// The thumbnail view's load queue under load: hundreds of loads started,
// cancelled and finished while entries come and go, the view scrolls and is
// cleared, and the queue is destroyed with loads running. Each load stores
// into its entry as a thumbnail load does: under the lock, only while the
// queue still names the entry as its target.
#include "iemviewloaderqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "ieiothread.h"
#include "thread.h"

namespace {

constexpr std::int32_t Limit = 4;

struct TFakeEntry {
  explicit TFakeEntry(std::int32_t EntryId) : Id(EntryId) {}
  const std::int32_t Id;
  // Written by loads under the lock.
  std::int32_t StoredId = -1;
  // The test's thread only.
  bool Visible = false;
};

struct TFakeRequest {
  TFakeEntry* Entry = nullptr;
  std::int32_t Id = -1;
};

struct TWorkCounters {
  std::atomic<std::int32_t> Started{0};
  std::atomic<std::int32_t> Aborted{0};
  std::atomic<std::int32_t> Ended{0};
  std::atomic<std::int32_t> Running{0};
  std::atomic<std::int32_t> MostRunning{0};
  // The threads that ran loads.
  void NoteThread() {
    std::lock_guard<std::mutex> Guard(ThreadsLock);
    Threads.insert(std::this_thread::get_id());
  }
  std::size_t ThreadCount() {
    std::lock_guard<std::mutex> Guard(ThreadsLock);
    return Threads.size();
  }
  std::mutex ThreadsLock;
  std::set<std::thread::id> Threads;
};

// What a loader keeps between its loads, counted while it lives.
struct TFakeWorkspace {
  TFakeWorkspace() { ++Live; }
  ~TFakeWorkspace() { --Live; }
  TFakeWorkspace(const TFakeWorkspace&) = delete;
  TFakeWorkspace& operator=(const TFakeWorkspace&) = delete;
  static inline std::atomic<std::int32_t> Live{0};
};

using TFakeQueue = TIEMViewLoaderQueue<TFakeRequest, TFakeWorkspace>;

// A queue whose loads each work a random while, ending early when aborted,
// then store their request's id.
class TFakePool : public TFakeQueue {
 public:
  TFakePool(TCriticalSection& Lock, TWorkCounters& Counters)
      : TFakeQueue(Lock, [this, &Lock, &Counters](TFakeRequest Request) -> std::unique_ptr<TLoad> {
          return std::make_unique<TFakeLoad>(*this, Lock, Counters, std::move(Request));
        }) {}

 private:
  class TFakeLoad final : public TLoad {
   public:
    TFakeLoad(TFakeQueue& Queue, TCriticalSection& Lock, TWorkCounters& Counters, TFakeRequest FromRequest)
        : TLoad(std::move(FromRequest)), FQueue(Queue), FLock(Lock), FCounters(Counters) {}
    void Run(TFakeWorkspace&) override {
      ++FCounters.Started;
      FCounters.NoteThread();
      const std::int32_t Running = ++FCounters.Running;
      std::int32_t Most = FCounters.MostRunning;
      while (Running > Most && !FCounters.MostRunning.compare_exchange_weak(Most, Running)) {
      }
      std::minstd_rand Random(static_cast<std::uint32_t>(Request.Id));
      const std::uint32_t Steps = Random() % 4;
      for (std::uint32_t Step = 0; Step < Steps && !FAborted; ++Step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      --FCounters.Running;
      {
        TIELockScope Guard(FLock);
        if (TFakeEntry* Entry = FQueue.Target(*this)) Entry->StoredId = Request.Id;
      }
      ++FCounters.Ended;
    }
    void Abort() override {
      ++FCounters.Aborted;
      FAborted = true;
    }

   private:
    TFakeQueue& FQueue;
    TCriticalSection& FLock;
    TWorkCounters& FCounters;
    std::atomic<bool> FAborted{false};
  };
};

// The entry list of a view, and which of its cells are visible.
class TFakeView {
 public:
  TFakeView(TCriticalSection& Lock, std::int32_t Count) : FLock(Lock) {
    for (std::int32_t I = 0; I < Count; ++I) Insert(I);
  }

  void Insert(std::int32_t Index) {
    TIELockScope Guard(FLock);
    Entries.insert(Entries.begin() + Index, std::make_unique<TFakeEntry>(FNextId++));
  }

  // As the view removes an entry: its load is cancelled before it goes.
  void Remove(TFakeQueue& Queue, std::int32_t Index) {
    TIELockScope Guard(FLock);
    Queue.Cancel(Entries[static_cast<std::size_t>(Index)].get());
    Entries.erase(Entries.begin() + Index);
  }

  // As the view clears: every load is cancelled, then every entry goes.
  void Clear(TFakeQueue& Queue, std::int32_t Count) {
    {
      TIELockScope Guard(FLock);
      Queue.CancelAll();
      Entries.clear();
    }
    for (std::int32_t I = 0; I < Count; ++I) Insert(I);
  }

  void ScrollTo(std::int32_t First, std::int32_t Span) {
    for (std::int32_t I = 0; I < static_cast<std::int32_t>(Entries.size()); ++I) {
      Entries[static_cast<std::size_t>(I)]->Visible = I >= First && I < First + Span;
    }
  }

  // As the cell painter does: loads of hidden cells are dropped, and every
  // visible cell without an image that no load holds is queued.
  void Paint(TFakeQueue& Queue) {
    TIELockScope Guard(FLock);
    MostLoadsSeen = std::max(MostLoadsSeen, Queue.RunningCount());
    Queue.DropLoads([](const TFakeEntry& Entry) { return Entry.Visible; });
    for (const auto& Entry : Entries) {
      if (Entry->Visible && Entry->StoredId < 0 && !Queue.Holds(Entry.get())) {
        Queue.Enqueue(TFakeRequest{Entry.get(), Entry->Id}, Limit);
      }
    }
  }

  std::int32_t Pending(TFakeQueue& Queue) {
    TIELockScope Guard(FLock);
    return Queue.PendingCount();
  }

  std::vector<std::unique_ptr<TFakeEntry>> Entries;
  // The most loads the queue held running at a painting.
  std::int32_t MostLoadsSeen = 0;

 private:
  TCriticalSection& FLock;
  std::int32_t FNextId = 0;
};

// Gives the loaders their turn: waits until a load has started since Before
// was counted, or a while has passed.
void AwaitAStart(const TWorkCounters& Counters, std::int32_t Before) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
  while (Counters.Started == Before && std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// Whether Done holds within a while.
template <typename F>
bool Eventually(F&& Done) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool WaitUntilIdle(TFakeView& View, TFakeQueue& Queue) {
  return Eventually([&] { return View.Pending(Queue) == 0; });
}

TEST(ThumbnailLoaderConcurrent, LoadsStartCancelAndFinishWhileTheViewScrollsAndClears) {
  constexpr std::int32_t Count = 200, Span = 24;
  TCriticalSection Lock;
  TWorkCounters Counters;
  TFakeView View(Lock, Count);
  TFakePool Pool(Lock, Counters);
  std::mt19937 Random(11);
  const auto Below = [&Random](std::size_t N) { return static_cast<std::int32_t>(Random() % N); };
  // Until hundreds of loads have started and scores been cancelled, however
  // fast this machine runs them.
  for (int Round = 0; Round < 5000 && (Counters.Started < 400 || Counters.Aborted < 50); ++Round) {
    const std::int32_t StartedBefore = Counters.Started;
    View.ScrollTo(Below(View.Entries.size() - Span + 1), Span);
    if (Round % 7 == 3) {
      // A hidden entry whose load goes on, as the look-ahead asks for.
      TIELockScope Guard(Lock);
      Pool.ClearPriority();
      Pool.AddPriority(View.Entries[static_cast<std::size_t>(Below(View.Entries.size()))].get());
    }
    View.Paint(Pool);
    View.Remove(Pool, Below(View.Entries.size()));
    View.Insert(Below(View.Entries.size() + 1));
    if (Round % 50 == 49) View.Clear(Pool, Count);
    AwaitAStart(Counters, StartedBefore);
  }
  // Still now: every visible cell gets its image, and nothing is left running.
  View.ScrollTo(Count / 2, Span);
  View.Paint(Pool);
  ASSERT_TRUE(WaitUntilIdle(View, Pool));
  EXPECT_GE(Counters.Started, 400);
  EXPECT_GE(Counters.Aborted, 50);
  EXPECT_EQ(Counters.Ended, Counters.Started);
  EXPECT_LE(View.MostLoadsSeen, Limit);
  EXPECT_LE(Counters.MostRunning, Limit);
  EXPECT_GT(Counters.MostRunning, 1);
  // Hundreds of loads on the few threads the limit allows, which keep no
  // workspace once idle.
  EXPECT_LE(Counters.ThreadCount(), static_cast<std::size_t>(Limit));
  EXPECT_TRUE(Eventually([] { return TFakeWorkspace::Live == 0; }));
  TIELockScope Guard(Lock);
  for (const auto& Entry : View.Entries) {
    if (Entry->Visible) EXPECT_EQ(Entry->StoredId, Entry->Id) << "entry " << Entry->Id;
    // A load stores only into the entry it was asked for.
    if (Entry->StoredId >= 0) EXPECT_EQ(Entry->StoredId, Entry->Id) << "entry " << Entry->Id;
  }
}

TEST(ThumbnailLoaderConcurrent, DestroyingTheQueueWaitsForItsRunningLoads) {
  TCriticalSection Lock;
  for (int Round = 0; Round < 20; ++Round) {
    TWorkCounters Counters;
    // Declared first, so freed last: the loads store into the entries until
    // the queue has gone.
    TFakeView View(Lock, 100);
    {
      TFakePool Pool(Lock, Counters);
      View.ScrollTo(0, 100);
      View.Paint(Pool);
      std::this_thread::sleep_for(std::chrono::microseconds(Round * 100));
    }
    EXPECT_EQ(Counters.Ended, Counters.Started) << "round " << Round;
    EXPECT_EQ(Counters.Running, 0);
  }
}

}  // namespace
