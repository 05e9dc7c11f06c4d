/*
 * Runs threads to their end and checks what they leave behind: the return value, the shared count
 * and the text of an escaped exception.
 */
#include "thread.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "exceptions.h"
#include "fpu.h"

namespace {

class Counter : public TThread {
 public:
  ~Counter() override {
    // Execute uses this class's members, so the thread must have ended before they are destroyed.
    Terminate();
    WaitFor();
  }
  int Rounds = 0;
  int Precision = -2;
  TCriticalSection* Lock = nullptr;
  int* Shared = nullptr;

 protected:
  void Execute() override {
    Precision = X87PrecisionControl();
    for (int I = 0; I < 10000; ++I) {
      Lock->Enter();
      Lock->Enter();  // recursive, as the platform's critical sections are
      ++*Shared;
      Lock->Leave();
      Lock->Leave();
    }
    while (!Terminated()) ++Rounds;
    SetReturnValue(7);
  }
};

TEST(Thread, RunsExecuteWithExtendedPrecisionUnderALock) {
  TCriticalSection Lock;
  int Shared = 0;
  Counter First, Second;
  for (Counter* T : {&First, &Second}) {
    T->Lock = &Lock;
    T->Shared = &Shared;
    T->Start();
  }
  // The counting loop does not look at Terminated, so an early request still leaves 2 x 10000
  // rounds.
  First.Terminate();
  Second.Terminate();
  EXPECT_EQ(First.WaitFor(), 7);
  EXPECT_EQ(Second.WaitFor(), 7);
  EXPECT_TRUE(First.Finished());
  EXPECT_EQ(Shared, 20000);
  if (First.Precision != -1) {
    EXPECT_EQ(First.Precision, 3);
  }
}

class Thrower : public TThread {
 protected:
  void Execute() override { throw std::runtime_error("boom"); }
};

TEST(Thread, AnExceptionEndsExecuteAndIsKept) {
  Thrower T;
  T.Start();
  T.WaitFor();
  EXPECT_EQ(T.FatalMessage(), "boom");
  // A thread that has run cannot be started again.
  EXPECT_THROW(T.Start(), Exception);
}

}  // namespace
