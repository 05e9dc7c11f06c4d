/*
 * Checks how calls pass from other threads to the main one. Synchronize runs a method at once on
 * the main thread; from elsewhere it blocks until the main thread serves it in CheckSynchronize.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "thread.h"

namespace {

TEST(ThreadSynchronize, OnTheMainThreadTheMethodRunsAtOnce) {
  ASSERT_TRUE(IsMainThread());
  bool Ran = false;
  TThread::Synchronize([&Ran] { Ran = true; });
  EXPECT_TRUE(Ran);
  // The method ran directly, so nothing was left waiting to be served.
  EXPECT_FALSE(CheckSynchronize());
}

// The main thread waits for a thread that waits for the main thread; the
// wait serves the thread's calls, so neither waits for ever.
TEST(ThreadSynchronize, AThreadsMethodRunsOnTheMainThreadWhileItWaitsForIt) {
  std::thread::id RanOn;
  bool ChecksAnswerFalseElsewhere = true;
  std::string Raised;
  std::atomic<bool> Done{false};
  std::thread Worker([&] {
    ChecksAnswerFalseElsewhere = !CheckSynchronize(5) && !IsMainThread();
    TThread::Synchronize([&RanOn] { RanOn = std::this_thread::get_id(); });
    try {
      // The exception is raised on the main thread but must surface here, in the thread that
      // asked.
      TThread::Synchronize([] { throw std::runtime_error("from the main thread"); });
    } catch (const std::runtime_error& E) {
      Raised = E.what();
    }
    Done = true;
  });
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Done && std::chrono::steady_clock::now() < Deadline) CheckSynchronize(1);
  Worker.join();
  EXPECT_TRUE(ChecksAnswerFalseElsewhere);
  EXPECT_EQ(RanOn, std::this_thread::get_id());
  EXPECT_EQ(Raised, "from the main thread");
}

TEST(ThreadSynchronize, WakingTheMainThreadEndsItsWaitEarly) {
  const auto Start = std::chrono::steady_clock::now();
  std::thread Waker([] { WakeMainThread(); });
  // The wake may come before this wait begins and must still end it; false means that no method
  // was run.
  EXPECT_FALSE(CheckSynchronize(20000));
  Waker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
}

}  // namespace
