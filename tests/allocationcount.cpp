#include "allocationcount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The innermost count of the thread; a plain pointer, which thread-local
// storage holds without a constructor.
thread_local TAllocationCount* ThreadCount = nullptr;

// How many allocations succeed before one fails, counted over every thread;
// negative when none is to fail.
std::atomic<std::int64_t> AllocationsBeforeFailure{-1};

void* AllocateCounted(std::size_t Size) {
  TAllocationCount::CountOne(Size);
  // malloc(0) may answer nil; every new answers a block of its own.
  return std::malloc(Size == 0 ? 1 : Size);
}

void* AllocateOrThrow(std::size_t Size) {
  if (AllocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 && AllocationsBeforeFailure.fetch_sub(1) == 0) {
    throw std::bad_alloc();
  }
  void* Block = AllocateCounted(Size);
  if (Block == nullptr) throw std::bad_alloc();
  return Block;
}

}  // namespace

void TAllocationCount::CountOne(std::size_t Size) {
  if (ThreadCount == nullptr) return;
  ++ThreadCount->FBlocks;
  if (Size > ThreadCount->FLargestBlock) ThreadCount->FLargestBlock = Size;
}

TAllocationCount::TAllocationCount() : FOuter(ThreadCount) { ThreadCount = this; }

TAllocationCount::~TAllocationCount() { ThreadCount = FOuter; }

TAllocationFailure::TAllocationFailure(std::int64_t Succeeding) { AllocationsBeforeFailure = Succeeding; }

TAllocationFailure::~TAllocationFailure() { AllocationsBeforeFailure = -1; }

bool TAllocationFailure::Failed() const { return AllocationsBeforeFailure < 0; }

// The aligned forms are left to the library: they pair with their own deletes.
void* operator new(std::size_t Size) { return AllocateOrThrow(Size); }
void* operator new[](std::size_t Size) { return AllocateOrThrow(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return AllocateCounted(Size); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return AllocateCounted(Size); }
void operator delete(void* Block) noexcept { std::free(Block); }
void operator delete[](void* Block) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete[](void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { std::free(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { std::free(Block); }
