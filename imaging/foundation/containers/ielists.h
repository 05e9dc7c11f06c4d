// Small containers of the imaging library: a hash set of 32-bit keys, a
// growable byte buffer and growable arrays of fixed-size items.
#pragma once

#include <cstdint>
#include <vector>

#include "object.h"

class TStream;

// A chain node of a THash1 bucket.
struct THash1Item {
  std::uint32_t Key;
  THash1Item* Next;
  std::uint32_t Data;
};

// A set of 32-bit keys in 2^Bits buckets chosen by the low bits of the key.
// It never resizes: the caller picks the bucket count.
class THash1 : public TObject {
 public:
  explicit THash1(int Bits);
  ~THash1() override;

  std::uint32_t BucketOf(std::uint32_t Key) const { return Key & (FBucketCount - 1); }
  // False when Key is already present; NewNode is the chain node made for the
  // key, or nullptr when the key went inline into an empty bucket.
  bool AddEx(std::uint32_t Key, std::uint32_t& Bucket, THash1Item*& NewNode);
  bool Add(std::uint32_t Key);
  int Count() const { return FCount; }

  // Bucket states: 0 empty, 1 one key held inline, 2 a chain.
  std::uint8_t State(std::uint32_t Bucket) const { return FState[Bucket]; }
  std::uint32_t InlineKey(std::uint32_t Bucket) const { return FInlineKey[Bucket]; }
  const THash1Item* Chain(std::uint32_t Bucket) const { return FChain[Bucket]; }

 private:
  std::uint32_t FBucketCount;
  std::vector<std::uint8_t> FState;
  std::vector<std::uint32_t> FInlineKey;
  std::vector<THash1Item*> FChain;
  // The value that travels with an inline key into its chain node.
  std::vector<std::uint32_t> FData;
  int FCount = 0;
};

// A byte buffer that grows and shrinks by a fixed step.
class TIEByteArray : public TObject {
 public:
  explicit TIEByteArray(int BlockSize);
  ~TIEByteArray() override;

  int Size() const { return FSize; }
  int Capacity() const { return FCapacity; }
  int BlockSize() const { return FBlockSize; }
  std::uint8_t* Data() const { return FData; }
  // Raises EOutOfMemory when the block cannot be had.
  void SetSize(int NewSize);
  void AddByte(std::uint8_t B);
  // Appends up to Count bytes read from Stream; returns the bytes read.
  int AppendFromStream(TStream& Stream, int Count);

 private:
  void Reallocate(int NewCapacity, int KeepBytes);

  int FSize = 0;
  int FCapacity = 0;
  int FBlockSize;
  std::uint8_t* FData = nullptr;
};

// A growable array of ItemSize-byte items in one block, reallocated on every
// change: meant for modest lengths.
class TIEList : public TObject {
 public:
  ~TIEList() override;

  int Count() const { return FCount; }
  int ItemSize() const { return FItemSize; }
  std::uint8_t Changed() const { return FChanged; }
  void* ItemPtr(int Index) const { return FData + static_cast<std::size_t>(Index) * FItemSize; }

  // New items are uninitialised; raises EOutOfMemory when the block cannot be had.
  virtual void SetCount(int NewCount);
  virtual void Delete(int Index);
  virtual void Clear();
  virtual void Assign(const TIEList* Source);
  int AddItem(const void* Item);

 protected:
  explicit TIEList(int AItemSize) : FItemSize(AItemSize) {}
  void ReplaceData(std::uint8_t* NewData, int NewCount);

  std::uint8_t* FData = nullptr;
  int FCount = 0;
  int FItemSize;
  std::uint8_t FChanged = 0;
};

// A list of items with four values of the same type beside them.
template <typename T>
class TIEValueList : public TIEList {
 public:
  TIEValueList() : TIEList(sizeof(T)) {}
  T& operator[](int Index) const { return *static_cast<T*>(ItemPtr(Index)); }
  int Add(T Value) { return AddItem(&Value); }
  T Extras[4] = {};

  void Clear() override {
    TIEList::Clear();
    FItemSize = sizeof(T);
    for (T& E : Extras) E = T{};
  }
  void Assign(const TIEList* Source) override {
    if (Source == nullptr) return;
    TIEList::Assign(Source);
    if (const auto* Other = dynamic_cast<const TIEValueList*>(Source)) {
      for (int I = 0; I < 4; ++I) Extras[I] = Other->Extras[I];
    }
  }
};

using TIEDoubleList = TIEValueList<double>;
using TIEIntegerList = TIEValueList<std::int32_t>;

class TIERecordList : public TIEList {
 public:
  explicit TIERecordList(int AItemSize) : TIEList(AItemSize) {}
  void* GetRecord(int Index) const { return ItemPtr(Index); }
  int AddRecord(const void* Record) { return AddItem(Record); }
};
