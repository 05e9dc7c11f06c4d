// The scheduling of the thumbnail view's loads, apart from what a load does:
// requests wait in a queue until fewer loads run than the limit; loader
// threads, started as the limit and the queue call for them and kept until
// the queue goes, take the requests in turn and run their loads; the queued
// and running loads of entries that leave the view are dropped, unless the
// entries are in the priority list. It needs no window, so that its threads
// are checked where no window can exist.
//
// A loader runs one load after another, with a workspace of its own that
// outlives them while it has work (the memory a load decodes into, say): a
// new thread and fresh pages for every load would cost a photo's thumbnail
// more than its decoding does at small scales. An idle loader lets go of its
// workspace.
//
// The owner's lock (the view's) guards the queue, the running loads and the
// priority list: the owner holds it around every call but the destructor.
// Requests and loads name their entries by pointer, so that list changes
// never redirect them; a cancelled load has no entry and stores nothing.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "ieiothread.h"
#include "thread.h"

// TRequest names the entry it loads in its member Entry, a pointer; each
// busy loader has a default-made TWorkspace that its loads run with.
template <typename TRequest, typename TWorkspace>
class TIEMViewLoaderQueue {
 public:
  using TEntry = std::remove_pointer_t<decltype(TRequest::Entry)>;

  // One load, made under the lock when a loader takes its request.
  class TLoad {
   public:
    explicit TLoad(TRequest FromRequest) : Request(std::move(FromRequest)), FEntry(Request.Entry) {}
    virtual ~TLoad() = default;
    TLoad(const TLoad&) = delete;
    TLoad& operator=(const TLoad&) = delete;

    // The work, on the loader's thread without the lock.
    virtual void Run(TWorkspace& Workspace) = 0;
    // Under the lock: asks the work to end soon.
    virtual void Abort() = 0;

    const TRequest Request;

   private:
    friend class TIEMViewLoaderQueue;
    // Null once cancelled.
    TEntry* FEntry;
  };
  using TLoadMaker = std::function<std::unique_ptr<TLoad>(TRequest Request)>;

  // MakeLoad makes each load, under the lock.
  TIEMViewLoaderQueue(TCriticalSection& Lock, TLoadMaker MakeLoad) : FLock(Lock), FMakeLoad(std::move(MakeLoad)) {}

  // Cancels everything, then waits for every loader to end its load and
  // itself: nothing is stored afterwards. Called without the lock.
  ~TIEMViewLoaderQueue() {
    std::vector<std::unique_ptr<TLoader>> Loaders;
    {
      TIELockScope Guard(FLock);
      FStopping = true;
      CancelAll();
      FWork.notify_all();
      Loaders.swap(FLoaders);
    }
    // Each loader's destructor waits for its thread, whose last load takes
    // the lock to finish.
    Loaders.clear();
  }
  TIEMViewLoaderQueue(const TIEMViewLoaderQueue&) = delete;
  TIEMViewLoaderQueue& operator=(const TIEMViewLoaderQueue&) = delete;

  // Whether Entry is queued or has a load running.
  bool Holds(const TEntry* Entry) const {
    const bool Queued =
        std::any_of(FQueue.begin(), FQueue.end(), [Entry](const TRequest& Request) { return Request.Entry == Entry; });
    return Queued ||
           std::any_of(FRunning.begin(), FRunning.end(), [Entry](const TLoad* Load) { return Load->FEntry == Entry; });
  }

  // Queues the request; at most Limit loads run at once.
  void Enqueue(TRequest Request, std::int32_t Limit) {
    FLimit = Limit;
    FQueue.push_back(std::move(Request));
    CallLoaders();
  }

  // Removes Entry from the queue and the priority list and cancels its load.
  void Cancel(const TEntry* Entry) {
    std::erase_if(FQueue, [Entry](const TRequest& Request) { return Request.Entry == Entry; });
    std::erase(FPriority, Entry);
    for (TLoad* Load : FRunning) {
      if (Load->FEntry == Entry) CancelLoad(*Load);
    }
  }

  void CancelAll() {
    FPriority.clear();
    FQueue.clear();
    for (TLoad* Load : FRunning) {
      if (Load->FEntry != nullptr) CancelLoad(*Load);
    }
  }

  // Keeps only the queued and running loads of entries that Keep accepts or
  // that are in the priority list.
  void DropLoads(const std::function<bool(const TEntry&)>& Keep) {
    std::erase_if(FQueue, [&](const TRequest& Request) { return !Keep(*Request.Entry) && !IsPriority(Request.Entry); });
    for (TLoad* Load : FRunning) {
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

  // Queued plus running.
  std::int32_t PendingCount() const { return static_cast<std::int32_t>(FQueue.size() + FRunning.size()); }
  std::int32_t RunningCount() const { return static_cast<std::int32_t>(FRunning.size()); }

  // The entry that Load stores into: nil once it was cancelled or the queue
  // is being destroyed.
  TEntry* Target(const TLoad& Load) const { return FStopping ? nullptr : Load.FEntry; }

 private:
  class TLoader : public TThread {
   public:
    explicit TLoader(TIEMViewLoaderQueue& Queue) : FQueue(Queue) {}
    ~TLoader() override {
      Terminate();
      WaitFor();
    }

   protected:
    void Execute() override { FQueue.RunLoader(); }

   private:
    TIEMViewLoaderQueue& FQueue;
  };

  // The view's lock as the condition variable takes it: a loader holds it
  // once when it waits, so waiting lets go of it.
  struct TLockAdapter {
    TCriticalSection& Lock;
    void lock() { Lock.Enter(); }
    void unlock() { Lock.Leave(); }
  };

  void CancelLoad(TLoad& Load) {
    Load.FEntry = nullptr;
    Load.Abort();
  }

  // How many more loads may start now.
  std::int32_t Startable() const {
    return std::max(0, std::min(static_cast<std::int32_t>(FQueue.size()), FLimit - RunningCount()));
  }

  // Under the lock: wakes the idle loaders and starts as many more as the
  // requests that may start now lack. A loader that cannot start leaves the
  // requests to those that run; with none running they are dropped, and the
  // next painting asks for their entries again.
  void CallLoaders() {
    const std::int32_t Wanted = Startable();
    if (Wanted == 0) return;
    FWork.notify_all();
    const auto Idle = static_cast<std::int32_t>(FLoaders.size() - FRunning.size());
    for (std::int32_t Missing = Wanted - Idle; Missing > 0; --Missing) {
      try {
        auto Loader = std::make_unique<TLoader>(*this);
        Loader->Start();
        FLoaders.push_back(std::move(Loader));
      } catch (...) {
        if (FLoaders.empty()) FQueue.clear();
        return;
      }
    }
  }

  // Under the lock: the load of the first request that may start, made and
  // counted as running; nil when none may.
  std::unique_ptr<TLoad> TakeLoad() {
    while (Startable() > 0) {
      TRequest Request = std::move(FQueue.front());
      FQueue.erase(FQueue.begin());
      // A load that cannot be made leaves its entry without an image, which
      // the next painting asks for again.
      try {
        std::unique_ptr<TLoad> Load = FMakeLoad(std::move(Request));
        FRunning.push_back(Load.get());
        return Load;
      } catch (...) {
      }
    }
    return nullptr;
  }

  // A loader's life: takes and runs loads while any may start, and waits for
  // more otherwise, until the queue stops.
  void RunLoader() {
    std::optional<TWorkspace> Workspace;
    TLockAdapter Lock{FLock};
    std::unique_lock<TLockAdapter> Guard(Lock);
    while (!FStopping) {
      std::unique_ptr<TLoad> Load = TakeLoad();
      if (!Load && Workspace) {
        // An idle loader keeps nothing; work that came meanwhile is taken
        // before it waits.
        Guard.unlock();
        Workspace.reset();
        Guard.lock();
        continue;
      }
      if (!Load) {
        FWork.wait(Guard);
        continue;
      }
      Guard.unlock();
      // A load that raises ends there, its entry without an image, which the
      // next painting asks for again; the loader goes on.
      try {
        if (!Workspace) Workspace.emplace();
        Load->Run(*Workspace);
      } catch (...) {
      }
      Guard.lock();
      std::erase(FRunning, Load.get());
      // Out of reach of cancels now: freed without the lock.
      Guard.unlock();
      Load.reset();
      Guard.lock();
    }
  }

  TCriticalSection& FLock;
  TLoadMaker FMakeLoad;
  std::vector<TRequest> FQueue;
  // The loads that loaders run, each owned by its loader.
  std::vector<TLoad*> FRunning;
  std::vector<const TEntry*> FPriority;
  std::vector<std::unique_ptr<TLoader>> FLoaders;
  std::int32_t FLimit = 0;
  bool FStopping = false;
  // Signalled, under the lock, when loads may start or the queue stops.
  std::condition_variable_any FWork;
};
