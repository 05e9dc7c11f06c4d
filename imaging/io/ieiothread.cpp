#include "ieiothread.h"

#include <algorithm>
#include <iterator>

#include "imagingio.h"

TIEIOThread::TIEIOThread(TImagingIO& Owner, TIEIOWorkerList& List, std::function<void()> Routine)
    : FOwner(Owner), FList(List), FRoutine(std::move(Routine)) {}

TIEIOThread::~TIEIOThread() { WaitFor(); }

void TIEIOThread::Execute() {
  FList.Started(*this);
  try {
    FRoutine();
  } catch (...) {
    FOwner.SetAborting(true);
  }
  FList.Finished(*this);
}

TIEIOWorkerList::~TIEIOWorkerList() {
  // Each worker's destructor waits for its thread.
  FWorkers.clear();
}

void TIEIOWorkerList::Start(TImagingIO& Owner, std::function<void()> Routine) {
  FreeFinished();
  auto Worker = std::make_unique<TIEIOThread>(Owner, *this, std::move(Routine));
  TIEIOThread& Started = *Worker;
  {
    TIELockScope Guard(FLock);
    FRunning.push_back(&Started);
    FWorkers.push_back(std::move(Worker));
  }
  try {
    Started.Start();
  } catch (...) {
    TIELockScope Guard(FLock);
    FRunning.erase(std::find(FRunning.begin(), FRunning.end(), &Started));
    throw;
  }
}

bool TIEIOWorkerList::IsRunningOn(std::thread::id Id) {
  TIELockScope Guard(FLock);
  return std::any_of(FRunning.begin(), FRunning.end(), [Id](TIEIOThread* W) { return W->ThreadId() == Id; });
}

std::size_t TIEIOWorkerList::RunningCount() {
  TIELockScope Guard(FLock);
  return FRunning.size();
}

void TIEIOWorkerList::RequestAbort() {
  TIELockScope Guard(FLock);
  for (TIEIOThread* Worker : FRunning) Worker->FAbortRequested = true;
}

bool TIEIOWorkerList::AbortRequestedOn(std::thread::id Id) {
  TIELockScope Guard(FLock);
  return std::any_of(FRunning.begin(), FRunning.end(),
                     [Id](TIEIOThread* W) { return W->ThreadId() == Id && W->AbortRequested(); });
}

void TIEIOWorkerList::Started(TIEIOThread& Worker) {
  TIELockScope Guard(FLock);
  Worker.FThreadId = std::this_thread::get_id();
}

void TIEIOWorkerList::Finished(TIEIOThread& Worker) {
  {
    TIELockScope Guard(FLock);
    FRunning.erase(std::find(FRunning.begin(), FRunning.end(), &Worker));
  }
  // The owner may be waiting for its workers on the main thread.
  WakeMainThread();
}

void TIEIOWorkerList::FreeFinished() {
  std::vector<std::unique_ptr<TIEIOThread>> Done;
  {
    TIELockScope Guard(FLock);
    auto IsRunning = [this](const std::unique_ptr<TIEIOThread>& W) {
      return std::find(FRunning.begin(), FRunning.end(), W.get()) != FRunning.end();
    };
    auto FirstDone = std::stable_partition(FWorkers.begin(), FWorkers.end(), IsRunning);
    std::move(FirstDone, FWorkers.end(), std::back_inserter(Done));
    FWorkers.erase(FirstDone, FWorkers.end());
  }
  // Their threads end right after leaving the list; waiting happens outside the lock.
}
