// Asynchronous work of the I/O component: the worker threads that run its
// wrappers while AsyncMode is on, and the private messages through which
// the workers reach the window of an attached view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "codecprogress.h"
#include "ieattachableview.h"
#include "thread.h"

class TImagingIO;
class TIEIOWorkerList;

// Posted to an attached view's window and handled there on the GUI thread.
constexpr std::uint32_t IEM_UPDATE = 0x1F58;      // recompute and repaint
constexpr std::uint32_t IEM_NEWFRAME = 0x1F59;    // a video frame is ready
constexpr std::uint32_t IEM_VIDEOEVENT = 0x1F5A;  // a video event arrived
constexpr std::uint32_t IEM_PROGRESS = 0x1F5B;    // first parameter: the percentage
constexpr std::uint32_t IEM_FINISHWORK = 0x1F5C;  // a load or save has finished

// Holds a lock for the span of a scope.
class TIELockScope {
 public:
  explicit TIELockScope(TCriticalSection& Lock) : FLock(Lock) { FLock.Enter(); }
  ~TIELockScope() { FLock.Leave(); }
  TIELockScope(const TIELockScope&) = delete;
  TIELockScope& operator=(const TIELockScope&) = delete;

 private:
  TCriticalSection& FLock;
};

// What a worker knows of its component beyond the call it runs: copied on
// the caller's thread when the call is handed off, so that the caller may
// assign the component's events, or attach it elsewhere, while the worker
// runs.
struct TIEIOJob {
  TIEProgressEvent OnProgress;
  std::function<void(TObject* Sender)> OnFinishWork;
  // The attached view, told of the new image; nil once the component lets
  // go of it, from which moment the worker leaves the view alone.
  TIEAttachableView* View = nullptr;
  // The view sits in a parent window: the worker's news go to its window.
  bool ViewWindowed = false;
  // That window, once it exists.
  TIEWindowHandle Window = nullptr;
};

// One worker: runs one call of a wrapper of its owner, which then sees a
// worker as the caller and runs synchronously on it.
class TIEIOThread : public TThread {
 public:
  // Routine holds the wrapper bound to its arguments (copies of names; a
  // stream must stay valid until the worker has finished).
  TIEIOThread(TImagingIO& Owner, TIEIOWorkerList& List, TIEIOJob Job, std::function<void()> Routine);
  ~TIEIOThread() override;

  // The worker whose routine runs on the calling thread; nil on any other thread.
  static TIEIOThread* Current();
  TImagingIO& Owner() const { return FOwner; }
  // Whether the owner asked its running workers to stop while this one was
  // listed; read and written under the list's lock.
  bool AbortRequested() const { return FAbortRequested; }

  // The news of the work, called on the worker's own thread. They go to the
  // window of the job's view when it has one (made first, on the main
  // thread, when it does not exist yet); otherwise the job's events are
  // called here. ReportUpdate also tells the view of its new image.
  void ReportProgress(TObject* Sender, std::int32_t Percent);
  void ReportFinish(TObject* Sender);
  void ReportUpdate();

 protected:
  // An exception of the routine sets the owner's Aborting and goes no
  // further: the wrapper has sent its finish notification already.
  void Execute() override;

 private:
  friend class TIEIOWorkerList;

  // Under the list's lock: the job's view.
  TIEAttachableView* JobView();
  // Posts Message (first parameter WParam, second 0) to the window of the
  // job's view. False, posting nothing, when there is no window to post to:
  // no view, one without a parent window, one let go, or a platform without
  // windows.
  bool PostToView(std::uint32_t Message, std::uintptr_t WParam);

  TImagingIO& FOwner;
  TIEIOWorkerList& FList;
  // Its view and window are read and written under the list's lock.
  TIEIOJob FJob;
  std::function<void()> FRoutine;
  bool FAbortRequested = false;
};

// The workers of one component. The running ones are listed under the
// component's worker lock; every worker is kept until its thread has ended,
// so that nothing of it outlives the component.
class TIEIOWorkerList {
 public:
  explicit TIEIOWorkerList(TCriticalSection& Lock) : FLock(Lock) {}
  // Waits for the threads of all workers; the owner has waited until none ran.
  ~TIEIOWorkerList();
  TIEIOWorkerList(const TIEIOWorkerList&) = delete;
  TIEIOWorkerList& operator=(const TIEIOWorkerList&) = delete;

  // Starts a worker of Owner that runs Routine with Job, after freeing the
  // workers that have finished.
  void Start(TImagingIO& Owner, TIEIOJob Job, std::function<void()> Routine);
  // Under the lock: how many run.
  std::size_t RunningCount();
  // Under the lock: marks every listed worker, started or not yet, as asked
  // to stop.
  void RequestAbort();
  // Under the lock: every listed worker lets go of its view, which it
  // neither posts to nor calls any more.
  void ForgetView();

 private:
  friend class TIEIOThread;
  // Called by each worker on its own thread as it ends.
  void Finished(TIEIOThread& Worker);
  void FreeFinished();

  TCriticalSection& FLock;
  std::vector<TIEIOThread*> FRunning;
  std::vector<std::unique_ptr<TIEIOThread>> FWorkers;
};
