// The test programs' own operator new: it counts the blocks that the thread
// allocates while a TAllocationCount lives (how many allocations a piece of
// work costs, seen without timing it), and fails one allocation of any
// thread on request while a TAllocationFailure lives. The test programs that
// include this link allocationcount.cpp, which replaces the global operators
// new and delete (with malloc and free, as the default ones are).
#pragma once

#include <cstddef>
#include <cstdint>

class TAllocationCount {
 public:
  TAllocationCount();
  ~TAllocationCount();
  TAllocationCount(const TAllocationCount&) = delete;
  TAllocationCount& operator=(const TAllocationCount&) = delete;

  // The blocks allocated on this thread since the count started.
  std::int64_t Blocks() const { return FBlocks; }
  // The size of the largest of them, in bytes: what a piece of work needs
  // at once, which a count of blocks does not tell.
  std::size_t LargestBlock() const { return FLargestBlock; }
  // One block of Size bytes more for the thread's innermost count, if any:
  // what the replaced operator new calls.
  static void CountOne(std::size_t Size);

 private:
  std::int64_t FBlocks = 0;
  std::size_t FLargestBlock = 0;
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
