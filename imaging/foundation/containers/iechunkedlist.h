// A list whose elements keep their addresses for their whole life, held in
// chunks that grow with the list up to a megabyte each. Readers that build
// millions of small records (vector objects, annotation marks) add them at
// the cost of an allocation a chunk rather than one an element: a heap of
// millions of small blocks costs far more than the blocks themselves, most of
// all in a 32-bit process and under Wine, whose heaps grow a page run at a
// time.
#pragma once

#include <algorithm>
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

  std::size_t size() const { return FElements.size(); }
  bool empty() const { return FElements.empty(); }
  T& operator[](std::size_t Index) { return *FElements[Index]; }
  const T& operator[](std::size_t Index) const { return *FElements[Index]; }
  T& back() { return *FElements.back(); }

  // Elements in the order they were added.
  template <typename TValue>
  class TIterator {
   public:
    explicit TIterator(T* const* At) : FAt(At) {}
    TValue& operator*() const { return **FAt; }
    TValue* operator->() const { return *FAt; }
    TIterator& operator++() {
      ++FAt;
      return *this;
    }
    bool operator==(const TIterator&) const = default;

   private:
    T* const* FAt;
  };
  TIterator<T> begin() { return TIterator<T>(FElements.data()); }
  TIterator<T> end() { return TIterator<T>(FElements.data() + FElements.size()); }
  TIterator<const T> begin() const { return TIterator<const T>(FElements.data()); }
  TIterator<const T> end() const { return TIterator<const T>(FElements.data() + FElements.size()); }

  // Makes an element at the end from Args and answers it; nothing is added
  // when making it raises.
  template <typename... TArgs>
  T& emplace_back(TArgs&&... Args) {
    if (FChunks.empty() || FChunks.back().Used == FChunks.back().Capacity) AddChunk();
    // The element's place is taken first, so that nothing made is left
    // outside the list when taking it raises.
    FElements.push_back(nullptr);
    TChunk& Chunk = FChunks.back();
    try {
      FElements.back() = std::construct_at(Chunk.Items + Chunk.Used, std::forward<TArgs>(Args)...);
    } catch (...) {
      FElements.pop_back();
      throw;
    }
    ++Chunk.Used;
    return *FElements.back();
  }

  // Destroys every element, last added first, and frees the chunks.
  void clear() {
    for (auto Element = FElements.rbegin(); Element != FElements.rend(); ++Element) std::destroy_at(*Element);
    FElements.clear();
    std::allocator<T> Allocator;
    for (const TChunk& Chunk : FChunks) Allocator.deallocate(Chunk.Items, Chunk.Capacity);
    FChunks.clear();
  }

  void swap(TIEChunkedList& Other) noexcept {
    FElements.swap(Other.FElements);
    FChunks.swap(Other.FChunks);
  }

 private:
  // A chunk's storage, of which the first Used elements are made.
  struct TChunk {
    T* Items;
    std::size_t Capacity;
    std::size_t Used;
  };
  static constexpr std::size_t FirstChunkElements = std::max<std::size_t>(1, 4096 / sizeof(T));
  static constexpr std::size_t MostChunkElements = std::max<std::size_t>(1, (std::size_t{1} << 20) / sizeof(T));

  void AddChunk() {
    const std::size_t Capacity =
        FChunks.empty() ? FirstChunkElements : std::min(FChunks.back().Capacity * 2, MostChunkElements);
    std::allocator<T> Allocator;
    T* Items = Allocator.allocate(Capacity);
    try {
      FChunks.push_back({Items, Capacity, 0});
    } catch (...) {
      Allocator.deallocate(Items, Capacity);
      throw;
    }
  }

  // Every element, in the order added.
  std::vector<T*> FElements;
  std::vector<TChunk> FChunks;
};
