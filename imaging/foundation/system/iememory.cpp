#include "iememory.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform.h"

TIEPhysicalMemoryQuery IEPhysicalMemoryOverride = nullptr;

namespace {

// Blocks below this size come from the heap.
constexpr std::size_t HeapLimit = 1048576;
// Room before each block of IEAllocMem; its last byte is the tag, and a
// global block keeps its size at the start. As large as the strictest
// alignment, so that the block stays aligned as the allocator's.
constexpr std::size_t HeaderSize = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;
static_assert(HeaderSize > sizeof(std::size_t));
constexpr std::uint8_t HeapTag = 0;
constexpr std::uint8_t GlobalTag = 1;

// Fresh pages reach a process one page fault at a time, each page zeroed by
// the system: for a photo-sized block that costs far more than the work done
// in it. The last few large blocks freed are therefore kept, and a request of
// the same size (the next photo of a batch, its layer and alpha channel) gets
// one back, zeroed as a fresh block is.
constexpr std::size_t RecycledMinimum = 8u << 20;
constexpr std::size_t RecycledSlots = 3;
constexpr std::size_t RecycledLimit = 192u << 20;

struct TRecycledBlock {
  void* Raw = nullptr;
  std::size_t Size = 0;
};

std::mutex RecycledLock;
std::array<TRecycledBlock, RecycledSlots> Recycled{};  // the latest first

void* TagBlock(void* Raw, std::uint8_t Tag) {
  std::uint8_t* const Block = static_cast<std::uint8_t*>(Raw) + HeaderSize;
  Block[-1] = Tag;
  return Block;
}

void* TagGlobalBlock(void* Raw, std::size_t Size) {
  std::memcpy(Raw, &Size, sizeof(Size));
  return TagBlock(Raw, GlobalTag);
}

void* TakeRecycled(std::size_t Size, bool Cleared) {
  void* Raw = nullptr;
  {
    const std::lock_guard<std::mutex> Lock(RecycledLock);
    const auto Found = std::find_if(Recycled.begin(), Recycled.end(),
                                    [Size](const TRecycledBlock& Block) { return Block.Size == Size; });
    if (Found == Recycled.end()) return nullptr;
    Raw = Found->Raw;
    std::move(Found + 1, Recycled.end(), Found);
    Recycled.back() = TRecycledBlock{};
  }
  if (Cleared) std::memset(static_cast<std::uint8_t*>(Raw) + HeaderSize, 0, Size);
  return Raw;
}

// Keeps a freed block, handing back to the system what no longer fits.
void Recycle(void* Raw, std::size_t Size) {
  std::array<TRecycledBlock, RecycledSlots + 1> Kept{};
  Kept[0] = TRecycledBlock{Raw, Size};
  {
    const std::lock_guard<std::mutex> Lock(RecycledLock);
    std::copy(Recycled.begin(), Recycled.end(), Kept.begin() + 1);
    std::size_t Total = 0, Index = 0;
    for (; Index < RecycledSlots && Kept[Index].Raw != nullptr && Total + Kept[Index].Size <= RecycledLimit; ++Index) {
      Total += Kept[Index].Size;
      Recycled[Index] = Kept[Index];
      Kept[Index] = TRecycledBlock{};
    }
    std::fill(Recycled.begin() + static_cast<std::ptrdiff_t>(Index), Recycled.end(), TRecycledBlock{});
  }
  for (TRecycledBlock& Block : Kept) IEGlobalFree(Block.Raw);
}

void* AllocMem(std::size_t Size, bool Cleared) {
  if (Size > std::numeric_limits<std::size_t>::max() - HeaderSize) return nullptr;
  if (Size < HeapLimit) {
    if (void* const Raw = std::malloc(Size + HeaderSize)) return TagBlock(Raw, HeapTag);
  }
  void* Raw = Size >= RecycledMinimum ? TakeRecycled(Size, Cleared) : nullptr;
  if (Raw == nullptr) Raw = IEGlobalAllocZero(Size + HeaderSize);
  if (Raw == nullptr) {
    // The kept blocks may be what the system is short of.
    IEReleaseRecycledMemory();
    Raw = IEGlobalAllocZero(Size + HeaderSize);
  }
  return Raw != nullptr ? TagGlobalBlock(Raw, Size) : nullptr;
}

}  // namespace

void* IEAllocMem(std::size_t Size) { return AllocMem(Size, true); }

void* IEAllocMemUncleared(std::size_t Size) { return AllocMem(Size, false); }

void IEFreeMem(void*& P) {
  if (P == nullptr) return;
  std::uint8_t* const Block = static_cast<std::uint8_t*>(P);
  void* Raw = Block - HeaderSize;
  P = nullptr;
  if (Block[-1] != GlobalTag) {
    std::free(Raw);
    return;
  }
  std::size_t Size = 0;
  std::memcpy(&Size, Raw, sizeof(Size));
  if (Size >= RecycledMinimum && Size <= RecycledLimit) {
    Recycle(Raw, Size);
  } else {
    IEGlobalFree(Raw);
  }
}

void IEReleaseRecycledMemory() {
  std::array<TRecycledBlock, RecycledSlots> Released{};
  {
    const std::lock_guard<std::mutex> Lock(RecycledLock);
    Released.swap(Recycled);
  }
  for (TRecycledBlock& Block : Released) IEGlobalFree(Block.Raw);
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
