// The scheduling of the thumbnail view's loads, apart from what a load does:
// requests wait in a queue until fewer loads run than the limit; a starter
// thread starts them and frees the loads that have finished; the queued and
// running loads of entries that leave the view are dropped, unless the entries
// are in the priority list. It needs no window, so that its threads are
// checked where no window can exist.
//
// The owner's lock (the view's) guards the queue, the running loads and the
// priority list: the owner holds it around every call but Finish and the
// destructor. Requests and loads name their entries by pointer, so that list
// changes never redirect them; a cancelled load has no entry and stores
// nothing.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "ieiothread.h"
#include "thread.h"

// TRequest names the entry it loads in its member Entry, a pointer.
template <typename TRequest>
class TIEMViewLoaderQueue {
 public:
  using TEntry = std::remove_pointer_t<decltype(TRequest::Entry)>;

  // One running load. Start begins its work, which ends by calling the
  // queue's Finish, on whatever thread it ends.
  class TLoad {
   public:
    explicit TLoad(TRequest FromRequest) : Request(std::move(FromRequest)), FEntry(Request.Entry) {}
    // The work may still be ending in Finish when the starter frees the load:
    // a derived load waits for it here.
    virtual ~TLoad() = default;
    TLoad(const TLoad&) = delete;
    TLoad& operator=(const TLoad&) = delete;

    // On the starter thread, without the lock. Raises nothing: every path,
    // a failure to start included, ends with Finish.
    virtual void Start() = 0;
    // Under the lock: asks the work to end soon.
    virtual void Abort() = 0;

    const TRequest Request;

   private:
    friend class TIEMViewLoaderQueue;
    // Null once cancelled.
    TEntry* FEntry;
    bool FFinished = false;
  };
  using TLoadMaker = std::function<std::unique_ptr<TLoad>(TRequest Request)>;

  // Starts the starter thread; MakeLoad makes each load, under the lock.
  TIEMViewLoaderQueue(TCriticalSection& Lock, TLoadMaker MakeLoad)
      : FLock(Lock), FMakeLoad(std::move(MakeLoad)), FStarter(std::make_unique<TStarter>(*this)) {
    FStarter->Start();
  }

  // Cancels everything, stops the starter and waits for every running load:
  // nothing is stored afterwards. Called without the lock.
  ~TIEMViewLoaderQueue() {
    {
      TIELockScope Guard(FLock);
      FStopping = true;
      CancelAll();
    }
    FStarter->Terminate();
    Wake();
    FStarter.reset();
    std::vector<std::unique_ptr<TLoad>> Left;
    {
      TIELockScope Guard(FLock);
      Left.swap(FRunning);
    }
    // Each load waits for its work, which takes the lock to finish.
    Left.clear();
  }
  TIEMViewLoaderQueue(const TIEMViewLoaderQueue&) = delete;
  TIEMViewLoaderQueue& operator=(const TIEMViewLoaderQueue&) = delete;

  // Whether Entry is queued or has a load running.
  bool Holds(const TEntry* Entry) const {
    const bool Queued =
        std::any_of(FQueue.begin(), FQueue.end(), [Entry](const TRequest& Request) { return Request.Entry == Entry; });
    return Queued || std::any_of(FRunning.begin(), FRunning.end(),
                                 [Entry](const std::unique_ptr<TLoad>& Load) { return Load->FEntry == Entry; });
  }

  // Queues the request; at most Limit loads run at once.
  void Enqueue(TRequest Request, std::int32_t Limit) {
    FLimit = Limit;
    FQueue.push_back(std::move(Request));
    Wake();
  }

  // Removes Entry from the queue and the priority list and cancels its load.
  void Cancel(const TEntry* Entry) {
    std::erase_if(FQueue, [Entry](const TRequest& Request) { return Request.Entry == Entry; });
    std::erase(FPriority, Entry);
    for (auto& Load : FRunning) {
      if (Load->FEntry == Entry) CancelLoad(*Load);
    }
  }

  void CancelAll() {
    FPriority.clear();
    FQueue.clear();
    for (auto& Load : FRunning) {
      if (Load->FEntry != nullptr) CancelLoad(*Load);
    }
  }

  // Keeps only the queued and running loads of entries that Keep accepts or
  // that are in the priority list.
  void DropLoads(const std::function<bool(const TEntry&)>& Keep) {
    std::erase_if(FQueue, [&](const TRequest& Request) { return !Keep(*Request.Entry) && !IsPriority(Request.Entry); });
    for (auto& Load : FRunning) {
      if (Load->FEntry != nullptr && !Keep(*Load->FEntry) && !IsPriority(Load->FEntry)) CancelLoad(*Load);
    }
  }

  void AddPriority(const TEntry* Entry) {
    if (!IsPriority(Entry)) FPriority.push_back(Entry);
  }
  void ClearPriority() { FPriority.clear(); }
  bool IsPriority(const TEntry* Entry) const {
    return std::find(FPriority.begin(), FPriority.end(), Entry) != FPriority.end();
  }

  // Queued plus running, finished ones not yet freed included.
  std::int32_t PendingCount() const { return static_cast<std::int32_t>(FQueue.size() + FRunning.size()); }
  std::int32_t RunningCount() const { return static_cast<std::int32_t>(FRunning.size()); }

  // The entry that Load stores into: nil once it was cancelled or the queue
  // is being destroyed.
  TEntry* Target(const TLoad& Load) const { return FStopping ? nullptr : Load.FEntry; }

  // Called by a load's work as its last step, without the lock: from here on
  // the starter may free the load.
  void Finish(TLoad& Load) {
    {
      TIELockScope Guard(FLock);
      Load.FFinished = true;
    }
    Wake();
  }

 private:
  class TStarter : public TThread {
   public:
    explicit TStarter(TIEMViewLoaderQueue& Queue) : FQueue(Queue) {}
    ~TStarter() override {
      Terminate();
      WaitFor();
    }

   protected:
    void Execute() override { FQueue.RunStarter(*this); }

   private:
    TIEMViewLoaderQueue& FQueue;
  };

  // While loads run the starter looks at the queue at least this often.
  static constexpr std::chrono::milliseconds BusyPollInterval{50};

  void CancelLoad(TLoad& Load) {
    Load.FEntry = nullptr;
    Load.Abort();
  }

  // The starter's loop: frees finished loads, starts queued ones while fewer
  // than the limit run, and waits for a wake-up (at most the poll interval
  // while loads run).
  void RunStarter(const TThread& Starter) {
    while (!Starter.Terminated()) {
      std::vector<std::unique_ptr<TLoad>> Done;
      std::vector<TLoad*> Started;
      bool Idle;
      {
        TIELockScope Guard(FLock);
        for (auto& Load : FRunning) {
          if (Load->FFinished) Done.push_back(std::move(Load));
        }
        std::erase(FRunning, nullptr);
        while (!FStopping && !FQueue.empty() && RunningCount() < FLimit) {
          TRequest Request = std::move(FQueue.front());
          FQueue.erase(FQueue.begin());
          // A load that cannot be made leaves its entry without an image,
          // which the next painting asks for again.
          try {
            FRunning.push_back(FMakeLoad(std::move(Request)));
          } catch (...) {
            continue;
          }
          Started.push_back(FRunning.back().get());
        }
        Idle = FQueue.empty() && FRunning.empty();
      }
      // Freeing a load waits for its work, which has left the lock for good.
      Done.clear();
      // Only this thread frees loads, and the destructor once this thread has
      // ended: the started ones live on outside the lock.
      for (TLoad* Load : Started) Load->Start();
      WaitForWork(Idle);
    }
  }

  // A wake-up that comes while the starter is busy is kept for its next wait.
  void Wake() {
    {
      std::lock_guard<std::mutex> Guard(FWakeMutex);
      FWakeRequested = true;
    }
    FWakeCondition.notify_one();
  }

  void WaitForWork(bool Idle) {
    std::unique_lock<std::mutex> Guard(FWakeMutex);
    const auto Woken = [this] { return FWakeRequested; };
    if (Idle) {
      FWakeCondition.wait(Guard, Woken);
    } else {
      FWakeCondition.wait_for(Guard, BusyPollInterval, Woken);
    }
    FWakeRequested = false;
  }

  TCriticalSection& FLock;
  TLoadMaker FMakeLoad;
  std::vector<TRequest> FQueue;
  std::vector<std::unique_ptr<TLoad>> FRunning;
  std::vector<const TEntry*> FPriority;
  std::int32_t FLimit = 0;
  bool FStopping = false;
  std::mutex FWakeMutex;
  std::condition_variable FWakeCondition;
  bool FWakeRequested = false;
  // Last, so that it starts once everything it uses exists.
  std::unique_ptr<TStarter> FStarter;
};
