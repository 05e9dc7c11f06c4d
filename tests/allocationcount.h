// The test programs' own operator new: it counts the blocks that the thread
// allocates while a TAllocationCount lives (how many allocations a piece of
// work costs, seen without timing it), and fails one allocation of any
// thread on request while a TAllocationFailure lives. The test programs that
// include this link allocationcount.cpp, which replaces the global operators
// new and delete (with malloc and free, as the default ones are).
#pragma once

#include <cstdint>

class TAllocationCount {
 public:
  TAllocationCount();
  ~TAllocationCount();
  TAllocationCount(const TAllocationCount&) = delete;
  TAllocationCount& operator=(const TAllocationCount&) = delete;

  // The blocks allocated on this thread since the count started.
  std::int64_t Blocks() const { return FBlocks; }
  // One block more for the thread's innermost count, if any: what the
  // replaced operator new calls.
  static void CountOne();

 private:
  std::int64_t FBlocks = 0;
  TAllocationCount* FOuter;
};

// While one lives, the allocation that follows Succeeding more of them, on
// whichever thread, raises std::bad_alloc.
class TAllocationFailure {
 public:
  explicit TAllocationFailure(std::int64_t Succeeding);
  ~TAllocationFailure();
  TAllocationFailure(const TAllocationFailure&) = delete;
  TAllocationFailure& operator=(const TAllocationFailure&) = delete;

  // Whether the allocation failed, so far.
  bool Failed() const;
};
