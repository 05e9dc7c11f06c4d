// Threads and locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "object.h"

// A thread running the virtual Execute. It starts when Start is called (after
// construction has finished, so Execute sees the whole object).
class TThread : public TObject {
 public:
  TThread() = default;
  // Terminates and waits when the thread still runs; a derived class whose
  // Execute uses its own members calls Terminate and WaitFor in its destructor.
  ~TThread() override;

  void Start();
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  bool Finished() const { return FFinished; }
  // Waits for Execute to return and gives ReturnValue.
  std::int32_t WaitFor();
  std::int32_t ReturnValue() const { return FReturnValue; }
  // The message of an exception that ended Execute, empty when none did.
  const std::string& FatalMessage() const { return FFatalMessage; }

  // Runs Method on the main thread and returns once it has run there; what it
  // raises is raised again here. The main thread runs waiting methods when it
  // calls CheckSynchronize. Called on the main thread, Method runs at once.
  static void Synchronize(const std::function<void()>& Method);

 protected:
  virtual void Execute() = 0;
  void SetReturnValue(std::int32_t Value) { FReturnValue = Value; }

 private:
  void Run();

  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::int32_t FReturnValue = 0;
  std::string FFatalMessage;
};

// Whether the caller is the process's main thread: the one that started the
// program, where Synchronize runs its methods.
bool IsMainThread();
// The processors the platform reports, at least 1: as many threads as work
// split among threads is worth at most.
std::int32_t ProcessorCount();
// On the main thread: runs the methods that other threads wait on in
// Synchronize, after waiting up to Timeout milliseconds for one when none
// waits yet, and answers whether any ran. On other threads: false at once.
// Every wait of the main thread for other threads calls it, so that a thread
// waiting in Synchronize never waits on a main thread that waits for it.
bool CheckSynchronize(std::uint32_t Timeout = 0);
// Ends a wait of CheckSynchronize early, so that the main thread looks again
// at what it waits for (a thread that has just finished, for example).
void WakeMainThread();
// Called, when set, each time a method is queued for the main thread or the
// main thread is woken, on the thread that does so: a main thread that waits
// for window messages rather than in CheckSynchronize is woken through it.
void SetMainThreadWakeHook(void (*Hook)());

// A recursive lock, as the platform's critical sections are.
class TCriticalSection : public TObject {
 public:
  void Acquire() { FMutex.lock(); }
  void Release() { FMutex.unlock(); }
  void Enter() { Acquire(); }
  void Leave() { Release(); }
  bool TryEnter() { return FMutex.try_lock(); }

 private:
  std::recursive_mutex FMutex;
};
