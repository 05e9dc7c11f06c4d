#include "iememory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::uint8_t TagOf(const void* Block) { return static_cast<const std::uint8_t*>(Block)[-1]; }

bool AllZero(const void* Block, std::size_t Size) {
  const std::uint8_t* Bytes = static_cast<const std::uint8_t*>(Block);
  for (std::size_t I = 0; I < Size; ++I) {
    if (Bytes[I] != 0) return false;
  }
  return true;
}

TEST(Memory, IEAllocMemTakesSmallBlocksFromTheHeapAndLargeOnesFromZeroedGlobalMemory) {
  const struct {
    std::size_t Size;
    std::uint8_t Tag;
  } Cases[] = {{0, 0}, {16, 0}, {1048575, 0}, {1048576, 1}, {2000000, 1}};
  for (const auto& C : Cases) {
    void* Block = IEAllocMem(C.Size);
    ASSERT_NE(Block, nullptr) << C.Size;
    EXPECT_EQ(TagOf(Block), C.Tag) << C.Size;
    // Aligned as the allocators' own blocks, for the JPEG library's structures.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block) % 8, 0u) << C.Size;
    if (C.Tag == 1) {
      EXPECT_TRUE(AllZero(Block, C.Size)) << C.Size;
    }
    std::memset(Block, 0xA5, C.Size);  // the whole block is usable
    IEFreeMem(Block);
    EXPECT_EQ(Block, nullptr) << C.Size;
  }
  void* Nothing = nullptr;
  IEFreeMem(Nothing);
  EXPECT_EQ(Nothing, nullptr);
}

// A photo-sized block freed comes back for the next request of its size,
// zeroed as fresh memory is; a request of another size does not get it.
TEST(Memory, AFreedLargeBlockComesBackZeroedForTheSameSize) {
  constexpr std::size_t Size = 9u << 20;
  IEReleaseRecycledMemory();
  void* Block = IEAllocMem(Size);
  ASSERT_NE(Block, nullptr);
  std::memset(Block, 0xA5, Size);
  const void* Address = Block;
  IEFreeMem(Block);
  void* Other = IEAllocMem(Size + 4096);
  ASSERT_NE(Other, nullptr);
  EXPECT_NE(Other, Address);
  void* Again = IEAllocMem(Size);
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Again, Address);
  EXPECT_TRUE(AllZero(Again, Size));
  EXPECT_EQ(TagOf(Again), 1);
  IEFreeMem(Again);
  IEFreeMem(Other);
  IEReleaseRecycledMemory();
}

// A caller that writes the whole block itself gets a freed one back as it
// was: clearing a photo's block costs as much as a tenth of decoding it.
TEST(Memory, AFreedLargeBlockForACallerThatOverwritesItIsNotCleared) {
  constexpr std::size_t Size = 9u << 20;
  IEReleaseRecycledMemory();
  void* Fresh = IEAllocMemUncleared(Size);
  ASSERT_NE(Fresh, nullptr);
  EXPECT_TRUE(AllZero(Fresh, Size));
  std::memset(Fresh, 0xA5, Size);
  const void* Address = Fresh;
  IEFreeMem(Fresh);
  void* Again = IEAllocMemUncleared(Size);
  ASSERT_EQ(Again, Address);
  EXPECT_EQ(static_cast<const std::uint8_t*>(Again)[Size / 2], 0xA5);
  EXPECT_EQ(TagOf(Again), 1);
  IEFreeMem(Again);
  IEReleaseRecycledMemory();
}

TEST(Memory, IEAllocMemRefusesSizesThatOverflowItsHeader) {
  EXPECT_EQ(IEAllocMem(std::numeric_limits<std::size_t>::max()), nullptr);
  EXPECT_EQ(IEAllocMem(std::numeric_limits<std::size_t>::max() - 3), nullptr);
}

TEST(Memory, GlobalBlocksAreZeroFilledAndForgottenWhenFreed) {
  void* Block = IEGlobalAllocZero(4096);
  ASSERT_NE(Block, nullptr);
  EXPECT_TRUE(AllZero(Block, 4096));
  IEGlobalFree(Block);
  EXPECT_EQ(Block, nullptr);
  IEGlobalFree(Block);  // nothing for nullptr

  void* Empty = IEGlobalAllocZero(0);
  EXPECT_NE(Empty, nullptr);
  IEGlobalFree(Empty);
}

TEST(Memory, TryGetMemGivesAHeapBlock) {
  void* Block = nullptr;
  TryGetMem(Block, 64);
  ASSERT_NE(Block, nullptr);
  std::memset(Block, 1, 64);
  std::free(Block);
}

TEST(Memory, PhysicalMemoryComesFromTheSystemUnlessATestSetsIt) {
  const std::int64_t Total = GetPhysicalMemory(false);
  const std::int64_t Available = GetPhysicalMemory(true);
  EXPECT_GT(Total, 0);
  EXPECT_GT(Available, 0);
  EXPECT_LE(Available, Total);

  IEPhysicalMemoryOverride = [](bool WantAvailable) -> std::int64_t { return WantAvailable ? 5 : 7; };
  EXPECT_EQ(GetPhysicalMemory(true), 5);
  EXPECT_EQ(GetPhysicalMemory(false), 7);
  IEPhysicalMemoryOverride = nullptr;
  EXPECT_EQ(GetPhysicalMemory(false), Total);
}

}  // namespace
