// Asynchronous work of the I/O component: the worker threads that run its
// wrappers while AsyncMode is on, and the private messages through which
// the workers reach the window of an attached view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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

// One worker: runs one call of a wrapper of its owner, which then sees a
// worker as the caller and runs synchronously on it.
class TIEIOThread : public TThread {
 public:
  // Routine holds the wrapper bound to its arguments (copies of names; a
  // stream must stay valid until the worker has finished).
  TIEIOThread(TImagingIO& Owner, TIEIOWorkerList& List, std::function<void()> Routine);
  ~TIEIOThread() override;

  // The system's id of the thread, recorded when it starts; read under the list's lock.
  std::thread::id ThreadId() const { return FThreadId; }
  // Whether the owner asked its running workers to stop while this one was
  // listed; read and written under the list's lock.
  bool AbortRequested() const { return FAbortRequested; }

 protected:
  // An exception of the routine sets the owner's Aborting and goes no further:
  // the wrapper has sent its finish notification already.
  void Execute() override;

 private:
  friend class TIEIOWorkerList;

  TImagingIO& FOwner;
  TIEIOWorkerList& FList;
  std::function<void()> FRoutine;
  std::thread::id FThreadId;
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

  // Starts a worker of Owner that runs Routine, after freeing the workers
  // that have finished.
  void Start(TImagingIO& Owner, std::function<void()> Routine);
  // Under the lock: whether a running worker has the thread id Id; how many run.
  bool IsRunningOn(std::thread::id Id);
  std::size_t RunningCount();
  // Under the lock: marks every listed worker, started or not yet, as asked
  // to stop; whether the worker on thread Id was so marked.
  void RequestAbort();
  bool AbortRequestedOn(std::thread::id Id);

 private:
  friend class TIEIOThread;
  // Called by each worker on its own thread.
  void Started(TIEIOThread& Worker);
  void Finished(TIEIOThread& Worker);
  void FreeFinished();

  TCriticalSection& FLock;
  std::vector<TIEIOThread*> FRunning;
  std::vector<std::unique_ptr<TIEIOThread>> FWorkers;
};

// Posts Message (first parameter WParam, second 0) to the window of Owner's
// attached view; when that window does not exist yet it is created first on
// the main thread (TImagingIO::AllocateViewHandle through
// TThread::Synchronize). Answers false, posting nothing, when there is no
// window to post to: no view, a view without a parent window, or a platform
// without windows; the caller then delivers the news itself.
bool PostToAttachedView(TImagingIO& Owner, std::uint32_t Message, std::uintptr_t WParam);
