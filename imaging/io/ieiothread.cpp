/*
 * Runs component calls on worker threads and carries their news back. Start lists a worker and
 * starts its thread; Execute runs the routine and then takes the worker off FRunning, while the
 * object itself is freed by a later Start or by the list's destructor. The component's lock guards
 * both lists and each job's view and window, since the component may let go of the view while a
 * worker runs.
 */
#include "ieiothread.h"

#include <algorithm>
#include <iterator>

#include "imagingio.h"

namespace {

// The worker whose routine runs on this thread.
thread_local TIEIOThread* RunningWorker = nullptr;

}  // namespace

TIEIOThread::TIEIOThread(TImagingIO& Owner, TIEIOWorkerList& List, TIEIOJob Job, std::function<void()> Routine)
    : FOwner(Owner), FList(List), FJob(std::move(Job)), FRoutine(std::move(Routine)) {}

// Waits here, before the members that Execute still uses are destroyed.
TIEIOThread::~TIEIOThread() { WaitFor(); }

TIEIOThread* TIEIOThread::Current() { return RunningWorker; }

void TIEIOThread::Execute() {
  RunningWorker = this;
  try {
    FRoutine();
  } catch (...) {
    FOwner.SetAborting(true);
  }
  RunningWorker = nullptr;
  FList.Finished(*this);
}

TIEAttachableView* TIEIOThread::JobView() {
  TIELockScope Guard(FList.FLock);
  return FJob.View;
}

void TIEIOThread::ReportProgress(TObject* Sender, std::int32_t Percent) {
  if (!FJob.OnProgress) return;
  if (!PostToView(IEM_PROGRESS, static_cast<std::uintptr_t>(Percent))) FJob.OnProgress(Sender, Percent);
}

void TIEIOThread::ReportFinish(TObject* Sender) {
  if (!FJob.OnFinishWork) return;
  if (!PostToView(IEM_FINISHWORK, 0)) FJob.OnFinishWork(Sender);
}

void TIEIOThread::ReportUpdate() {
  // A view let go of is not touched again: it may be on its way out.
  TIEAttachableView* View = JobView();
  if (View == nullptr) return;
  PostToView(IEM_UPDATE, 0);
  View->NotifyImageChanged();
}

TIEIOWorkerList::~TIEIOWorkerList() {
  // Each worker's destructor waits for its thread.
  FWorkers.clear();
}

void TIEIOWorkerList::Start(TImagingIO& Owner, TIEIOJob Job, std::function<void()> Routine) {
  FreeFinished();
  auto Worker = std::make_unique<TIEIOThread>(Owner, *this, std::move(Job), std::move(Routine));
  TIEIOThread& Started = *Worker;
  {
    // Both lists change under one lock and before the thread starts: FreeFinished takes a worker
    // missing from FRunning for finished, and Finished expects to find its entry there.
    TIELockScope Guard(FLock);
    FRunning.push_back(&Started);
    FWorkers.push_back(std::move(Worker));
  }
  try {
    Started.Start();
  } catch (...) {
    // The worker stays in FWorkers, where the next FreeFinished collects it as not running.
    TIELockScope Guard(FLock);
    FRunning.erase(std::find(FRunning.begin(), FRunning.end(), &Started));
    throw;
  }
}

std::size_t TIEIOWorkerList::RunningCount() {
  TIELockScope Guard(FLock);
  return FRunning.size();
}

void TIEIOWorkerList::RequestAbort() {
  TIELockScope Guard(FLock);
  for (TIEIOThread* Worker : FRunning) Worker->FAbortRequested = true;
}

void TIEIOWorkerList::ForgetView() {
  TIELockScope Guard(FLock);
  for (TIEIOThread* Worker : FRunning) {
    Worker->FJob.View = nullptr;
    Worker->FJob.Window = nullptr;
  }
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
    // Running workers move to the front in their old order: with A, B and C listed and only B
    // running, B stays and A and C go to Done.
    auto FirstDone = std::stable_partition(FWorkers.begin(), FWorkers.end(), IsRunning);
    std::move(FirstDone, FWorkers.end(), std::back_inserter(Done));
    FWorkers.erase(FirstDone, FWorkers.end());
  }
  // Their threads end right after leaving the list; waiting happens outside the lock.
}
