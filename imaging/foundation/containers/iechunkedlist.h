// A list whose elements keep their addresses for their whole life, held in
// chunks that grow with the list up to a megabyte each. Readers that build
// millions of small records (vector objects, annotation marks) add them at
// the cost of an allocation a chunk rather than one an element: a heap of
// millions of small blocks costs far more than the blocks themselves, most of
// all in a 32-bit process and under Wine, whose heaps grow a page run at a
// time. An element costs its own size alone: where it lies follows from its
// index, as every chunk's size follows from its place.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class TIEChunkedList {
 public:
  TIEChunkedList() = default;
  ~TIEChunkedList() { clear(); }
  TIEChunkedList(const TIEChunkedList&) = delete;
  TIEChunkedList& operator=(const TIEChunkedList&) = delete;

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T& operator[](std::size_t Index) { return *At(Index); }
  const T& operator[](std::size_t Index) const { return *At(Index); }
  T& back() { return *At(FSize - 1); }

  // Elements in the order they were added.
  template <typename TList, typename TValue>
  class TIterator {
   public:
    TIterator(TList* List, std::size_t Chunk, std::size_t Offset) : FList(List), FChunk(Chunk), FOffset(Offset) {}
    TValue& operator*() const { return FList->FChunks[FChunk].Items[FOffset]; }
    TValue* operator->() const { return &**this; }
    TIterator& operator++() {
      if (++FOffset == FList->FChunks[FChunk].Capacity) {
        ++FChunk;
        FOffset = 0;
      }
      return *this;
    }
    bool operator==(const TIterator&) const = default;

   private:
    TList* FList;
    std::size_t FChunk;
    std::size_t FOffset;
  };
  using iterator = TIterator<TIEChunkedList, T>;
  using const_iterator = TIterator<const TIEChunkedList, const T>;
  iterator begin() { return {this, 0, 0}; }
  iterator end() { return {this, EndChunk(), EndOffset()}; }
  const_iterator begin() const { return {this, 0, 0}; }
  const_iterator end() const { return {this, EndChunk(), EndOffset()}; }

  // Makes an element at the end from Args and answers it; nothing is added
  // when making it raises.
  template <typename... TArgs>
  T& emplace_back(TArgs&&... Args) {
    if (FChunks.empty() || FChunks.back().Used == FChunks.back().Capacity) AddChunk();
    TChunk& Chunk = FChunks.back();
    T& Element = *std::construct_at(Chunk.Items + Chunk.Used, std::forward<TArgs>(Args)...);
    ++Chunk.Used;
    ++FSize;
    return Element;
  }

  // Destroys every element, last added first, and frees the chunks.
  void clear() {
    std::allocator<T> Allocator;
    for (auto Chunk = FChunks.rbegin(); Chunk != FChunks.rend(); ++Chunk) {
      for (std::size_t Offset = Chunk->Used; Offset > 0; --Offset) std::destroy_at(Chunk->Items + Offset - 1);
      Allocator.deallocate(Chunk->Items, Chunk->Capacity);
    }
    FChunks.clear();
    FSize = 0;
  }

  void swap(TIEChunkedList& Other) noexcept {
    FChunks.swap(Other.FChunks);
    std::swap(FSize, Other.FSize);
  }

 private:
  // A chunk's storage, of which the first Used elements are made; every
  // chunk but the last is full.
  struct TChunk {
    T* Items;
    std::size_t Capacity;
    std::size_t Used;
  };
  // The chunks double from a page's worth of elements, FirstChunkElements,
  // to a megabyte's (a power of two times as many), then stay that size.
  static constexpr std::size_t FirstChunkElements = std::max<std::size_t>(1, 4096 / sizeof(T));
  static constexpr std::size_t FirstChunksInAMegabyte =
      std::max<std::size_t>(1, (std::size_t{1} << 20) / sizeof(T) / FirstChunkElements);
  static constexpr auto DoublingChunks = static_cast<std::size_t>(std::bit_width(FirstChunksInAMegabyte)) - 1;
  static constexpr std::size_t MostChunkElements = FirstChunkElements << DoublingChunks;
  // The elements of the doubling chunks together.
  static constexpr std::size_t DoublingElements = MostChunkElements - FirstChunkElements;

  T* At(std::size_t Index) const {
    if (Index >= DoublingElements) {
      const std::size_t Beyond = Index - DoublingElements;
      return FChunks[DoublingChunks + Beyond / MostChunkElements].Items + Beyond % MostChunkElements;
    }
    // Chunk K holds FirstChunkElements * 2^K elements from FirstChunkElements * (2^K - 1) on.
    const std::size_t Doublings = Index / FirstChunkElements + 1;
    const auto Chunk = static_cast<std::size_t>(std::bit_width(Doublings)) - 1;
    return FChunks[Chunk].Items + (Index - FirstChunkElements * ((std::size_t{1} << Chunk) - 1));
  }

  // Where iterating past the last element stops: right after it, or at the
  // start of the chunk after a full one.
  std::size_t EndChunk() const {
    return FChunks.empty() || FChunks.back().Used == FChunks.back().Capacity ? FChunks.size() : FChunks.size() - 1;
  }
  std::size_t EndOffset() const {
    return FChunks.empty() || FChunks.back().Used == FChunks.back().Capacity ? 0 : FChunks.back().Used;
  }

  void AddChunk() {
    const std::size_t Capacity = FirstChunkElements << std::min(FChunks.size(), DoublingChunks);
    std::allocator<T> Allocator;
    T* Items = Allocator.allocate(Capacity);
    try {
      FChunks.push_back({Items, Capacity, 0});
    } catch (...) {
      Allocator.deallocate(Items, Capacity);
      throw;
    }
  }

  std::vector<TChunk> FChunks;
  std::size_t FSize = 0;
};
