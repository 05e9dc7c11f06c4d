#include "iememory.h"

#include <cstdlib>
#include <limits>

#include "platform.h"

TIEPhysicalMemoryQuery IEPhysicalMemoryOverride = nullptr;

namespace {

// Blocks below this size come from the heap.
constexpr std::size_t HeapLimit = 1048576;
// Room before each block of IEAllocMem; its last byte is the tag. As large as
// the strictest alignment, so that the block stays aligned as the allocator's.
constexpr std::size_t HeaderSize = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;
constexpr std::uint8_t HeapTag = 0;
constexpr std::uint8_t GlobalTag = 1;

void* TagBlock(void* Raw, std::uint8_t Tag) {
  std::uint8_t* const Block = static_cast<std::uint8_t*>(Raw) + HeaderSize;
  Block[-1] = Tag;
  return Block;
}

}  // namespace

void* IEAllocMem(std::size_t Size) {
  if (Size > std::numeric_limits<std::size_t>::max() - HeaderSize) return nullptr;
  if (Size < HeapLimit) {
    if (void* const Raw = std::malloc(Size + HeaderSize)) return TagBlock(Raw, HeapTag);
  }
  void* const Raw = IEGlobalAllocZero(Size + HeaderSize);
  return Raw != nullptr ? TagBlock(Raw, GlobalTag) : nullptr;
}

void IEFreeMem(void*& P) {
  if (P == nullptr) return;
  std::uint8_t* const Block = static_cast<std::uint8_t*>(P);
  void* Raw = Block - HeaderSize;
  if (Block[-1] == GlobalTag) {
    IEGlobalFree(Raw);
  } else {
    std::free(Raw);
  }
  P = nullptr;
}

void* IEGlobalAllocZero(std::size_t Size) { return platform::AllocGlobalZero(Size); }

void IEGlobalFree(void*& P) {
  platform::FreeGlobalZero(P);
  P = nullptr;
}

void TryGetMem(void*& P, std::size_t Size) { P = std::malloc(Size); }

std::int64_t GetPhysicalMemory(bool Available) {
  if (IEPhysicalMemoryOverride != nullptr) return IEPhysicalMemoryOverride(Available);
  return platform::PhysicalMemory(Available);
}
