#include "iechunkedlist.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "allocationcount.h"

namespace {

// An element of a kilobyte: four fill the first chunk, 1,024 a full one.
struct TKilobyteRecord {
  explicit TKilobyteRecord(std::size_t Number, std::vector<std::size_t>* Destroyed = nullptr)
      : Number(Number), Destroyed(Destroyed) {}
  TKilobyteRecord(const TKilobyteRecord&) = delete;
  TKilobyteRecord& operator=(const TKilobyteRecord&) = delete;
  ~TKilobyteRecord() {
    if (Destroyed != nullptr) Destroyed->push_back(Number);
  }

  std::size_t Number;
  std::vector<std::size_t>* Destroyed;
  std::array<std::byte, 1024 - 2 * sizeof(void*)> Payload{};
};

// Counts far past the doubling chunks (4 + 8 + ... + 512 elements) into the
// chunks of a megabyte, ending inside one and at its end.
constexpr std::size_t Counts[] = {1, 4, 5, 1020, 1021, 3000, 1020 + 2 * 1024};

TEST(ChunkedList, ElementsAreFoundByIndexAndInOrderAndKeepTheirAddresses) {
  for (const std::size_t Count : Counts) {
    SCOPED_TRACE(Count);
    TIEChunkedList<TKilobyteRecord> List;
    std::vector<const TKilobyteRecord*> Addresses;
    for (std::size_t Number = 0; Number < Count; ++Number) Addresses.push_back(&List.emplace_back(Number));
    ASSERT_EQ(List.size(), Count);
    EXPECT_EQ(List.back().Number, Count - 1);
    for (std::size_t Index = 0; Index < Count; ++Index) {
      ASSERT_EQ(&List[Index], Addresses[Index]) << Index;
      ASSERT_EQ(List[Index].Number, Index);
    }
    std::size_t Next = 0;
    for (const TKilobyteRecord& Record : std::as_const(List)) ASSERT_EQ(Record.Number, Next++);
    EXPECT_EQ(Next, Count);
  }
}

TEST(ChunkedList, ClearDestroysTheLastAddedFirst) {
  std::vector<std::size_t> Destroyed;
  TIEChunkedList<TKilobyteRecord> List;
  for (std::size_t Number = 0; Number < 3000; ++Number) List.emplace_back(Number, &Destroyed);
  List.clear();
  EXPECT_TRUE(List.empty());
  ASSERT_EQ(Destroyed.size(), 3000u);
  for (std::size_t At = 0; At < Destroyed.size(); ++At) ASSERT_EQ(Destroyed[At], 2999 - At);
  EXPECT_EQ(List.begin(), List.end());
}

TEST(ChunkedList, AnElementThatRaisesWhileMadeIsNotAdded) {
  struct TRaising {
    explicit TRaising(bool Raise) {
      if (Raise) throw std::runtime_error("no");
    }
  };
  TIEChunkedList<TRaising> List;
  List.emplace_back(false);
  EXPECT_THROW(List.emplace_back(true), std::runtime_error);
  List.emplace_back(false);
  EXPECT_EQ(List.size(), 2u);
  std::size_t Seen = 0;
  for ([[maybe_unused]] const TRaising& Element : List) ++Seen;
  EXPECT_EQ(Seen, 2u);
}

TEST(ChunkedList, SwapTradesTheElements) {
  TIEChunkedList<TKilobyteRecord> Many;
  TIEChunkedList<TKilobyteRecord> One;
  for (std::size_t Number = 0; Number < 2000; ++Number) Many.emplace_back(Number);
  One.emplace_back(7);
  Many.swap(One);
  ASSERT_EQ(Many.size(), 1u);
  EXPECT_EQ(Many[0].Number, 7u);
  ASSERT_EQ(One.size(), 2000u);
  EXPECT_EQ(One[1999].Number, 1999u);
}

// The elements cost their chunks alone: no block, and no list of places, of
// their own.
TEST(ChunkedList, ElementsCostTheirChunksAlone) {
  TIEChunkedList<TKilobyteRecord> List;
  const TAllocationCount Allocations;
  // 4 + 8 + ... + 512 in the doubling chunks, then two of 1,024.
  for (std::size_t Number = 0; Number < 1020 + 2 * 1024; ++Number) List.emplace_back(Number);
  // Eight doubling chunks and two more, and the list of the chunks as it grows.
  EXPECT_LE(Allocations.Blocks(), 10 + 5);
}

}  // namespace
