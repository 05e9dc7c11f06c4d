/*
 * Runs an object's Execute on its own thread and lets such threads hand work to the main thread.
 * Synchronize queues a request that lives on the caller's stack and blocks until CheckSynchronize,
 * on the main thread, has run it and set Done. One mutex guards the request list and the flags;
 * two condition variables signal new work and finished work.
 */
#include "thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <vector>

#include "exceptions.h"
#include "fpu.h"

namespace {

// Taken while the program starts, on its main thread.
const std::thread::id MainThreadId = std::this_thread::get_id();

// One call of Synchronize, on the waiting thread's stack.
struct TSyncRequest {
  const std::function<void()>* Method;
  std::exception_ptr Error;
  bool Done = false;
};

// The calls waiting for the main thread.
struct TSyncQueue {
  std::mutex Mutex;
  std::condition_variable Queued;
  std::condition_variable Served;
  std::vector<TSyncRequest*> Requests;
  bool Woken = false;
};

std::atomic<void (*)()> WakeHook{nullptr};

void CallWakeHook() {
  if (void (*Hook)() = WakeHook.load()) Hook();
}

// Created on first use, so the queue exists whenever a thread first needs it.
TSyncQueue& SyncQueue() {
  static TSyncQueue Queue;
  return Queue;
}

}  // namespace

TThread::~TThread() {
  if (FThread.joinable()) {
    Terminate();
    FThread.join();
  }
}

void TThread::Start() {
  // An object runs once: FFinished still refuses a second start after WaitFor has joined the
  // thread.
  if (FThread.joinable() || FFinished) throw EThread("Thread already started");
  FThread = std::thread(&TThread::Run, this);
}

void TThread::Run() {
  SetX87ExtendedPrecision();
  // An exception leaving a thread's function would end the process, so its message is kept
  // instead.
  try {
    Execute();
  } catch (const std::exception& E) {
    FFatalMessage = E.what();
  } catch (...) {
    FFatalMessage = "Unknown exception";
  }
  FFinished = true;
}

std::int32_t TThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
  return FReturnValue;
}

void TThread::Synchronize(const std::function<void()>& Method) {
  if (IsMainThread()) {
    Method();
    return;
  }
  TSyncRequest Request{&Method, nullptr};
  TSyncQueue& Queue = SyncQueue();
  std::unique_lock Lock(Queue.Mutex);
  Queue.Requests.push_back(&Request);
  Queue.Queued.notify_all();
  // The hook runs with the queue's mutex held, so it must not call back into functions that lock
  // it.
  CallWakeHook();
  Queue.Served.wait(Lock, [&Request] { return Request.Done; });
  if (Request.Error) std::rethrow_exception(Request.Error);
}

bool IsMainThread() { return std::this_thread::get_id() == MainThreadId; }

std::int32_t ProcessorCount() { return static_cast<std::int32_t>(std::max(std::thread::hardware_concurrency(), 1u)); }

bool CheckSynchronize(std::uint32_t Timeout) {
  if (!IsMainThread()) return false;
  TSyncQueue& Queue = SyncQueue();
  std::vector<TSyncRequest*> Batch;
  {
    std::unique_lock Lock(Queue.Mutex);
    if (Timeout > 0) {
      Queue.Queued.wait_for(Lock, std::chrono::milliseconds(Timeout),
                            [&Queue] { return Queue.Woken || !Queue.Requests.empty(); });
    }
    Queue.Woken = false;
    // Taking the whole list lets the methods run unlocked; requests queued meanwhile wait for the
    // next call.
    Batch.swap(Queue.Requests);
  }
  for (TSyncRequest* Request : Batch) {
    try {
      (*Request->Method)();
    } catch (...) {
      // Kept for Synchronize to raise again on the waiting thread.
      Request->Error = std::current_exception();
    }
    {
      // The waiting thread may return and drop the request as soon as it sees Done.
      std::lock_guard Lock(Queue.Mutex);
      Request->Done = true;
    }
    Queue.Served.notify_all();
  }
  return !Batch.empty();
}

void WakeMainThread() {
  TSyncQueue& Queue = SyncQueue();
  {
    std::lock_guard Lock(Queue.Mutex);
    // The flag keeps a wake that arrives before the wait starts from being lost.
    Queue.Woken = true;
  }
  Queue.Queued.notify_all();
  CallWakeHook();
}

void SetMainThreadWakeHook(void (*Hook)()) { WakeHook = Hook; }
