// Threads and locks.
#pragma once

#include <atomic>
#include <cstdint>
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
