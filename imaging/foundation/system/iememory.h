// The library's memory helpers: a tagged allocator that falls back from the
// heap to zero-filled global memory, global-memory wrappers, a heap allocation
// that answers nullptr instead of raising, and the physical-memory query.
#pragma once

#include <cstddef>
#include <cstdint>

// A block of at least Size bytes: from the heap below 1 MiB, else (or when the
// heap has none) zero-filled global memory. nullptr on failure. The byte just
// before the block tells IEFreeMem how to release it; the block keeps the
// alignment of the allocator it came from. The last few freed blocks of 8 MiB
// and more are kept and come back, zeroed, for a request of the same size.
void* IEAllocMem(std::size_t Size);
// The same for a caller that writes every byte of the block itself: a kept
// block comes back as it was freed, not zeroed (a fresh one is zeroed by
// the system as ever).
void* IEAllocMemUncleared(std::size_t Size);
// Releases a block of IEAllocMem (nothing for nullptr); P becomes nullptr.
void IEFreeMem(void*& P);
// Hands the kept freed blocks back to the system; IEAllocMem does this itself
// before it gives up on a request.
void IEReleaseRecycledMemory();

// Zero-filled fixed global memory; nullptr on failure.
void* IEGlobalAllocZero(std::size_t Size);
// Releases a block of IEGlobalAllocZero (nothing for nullptr); P becomes nullptr.
void IEGlobalFree(void*& P);

// A heap block (released with std::free), or nullptr when the heap has none.
void TryGetMem(void*& P, std::size_t Size);

// Bytes of physical memory: the available memory when Available, else the total.
// 0 when the system does not tell.
std::int64_t GetPhysicalMemory(bool Available);

// Test seam: when set, GetPhysicalMemory answers what this returns instead of
// asking the system. Tests set it to try machines of other sizes; nothing else does.
using TIEPhysicalMemoryQuery = std::int64_t (*)(bool Available);
extern TIEPhysicalMemoryQuery IEPhysicalMemoryOverride;
