/*
 * Holds 32-bit keys, bytes and fixed-size items in memory the containers own themselves. The hash
 * set keeps a bucket's first key in flat arrays and makes chain nodes only once a second key lands
 * there. The byte buffer and the item list get a new block before they free the old one, so
 * running out of memory leaves their contents as they were. Pointers into either go stale when the
 * block is replaced.
 */
#include "ielists.h"

#include <cstdlib>
#include <cstring>

#include "exceptions.h"
#include "stream.h"

THash1::THash1(int Bits) {
  if (Bits < 0 || Bits > 30) throw Exception("Invalid hash bucket bits");
  // A power of two, so that BucketOf can mask: 4 bits give 16 buckets, and key 0x25 falls in
  // bucket 5.
  FBucketCount = 1u << Bits;
  FState.assign(FBucketCount, 0);
  FInlineKey.assign(FBucketCount, 0);
  FChain.assign(FBucketCount, nullptr);
  FData.assign(FBucketCount, 0);
}

THash1::~THash1() {
  for (THash1Item* Node : FChain) {
    while (Node != nullptr) {
      THash1Item* Next = Node->Next;
      delete Node;
      Node = Next;
    }
  }
}

bool THash1::AddEx(std::uint32_t Key, std::uint32_t& Bucket, THash1Item*& NewNode) {
  Bucket = BucketOf(Key);
  NewNode = nullptr;
  switch (FState[Bucket]) {
    case 0:
      FState[Bucket] = 1;
      FInlineKey[Bucket] = Key;
      break;
    case 1: {
      if (FInlineKey[Bucket] == Key) return false;
      NewNode = new THash1Item{Key, nullptr, 0};
      // The inline key moves to the head of the chain with its data and the new key follows. With
      // 16 buckets, adding 0x05 and then 0x15 gives the chain 0x05, 0x15 in bucket 5.
      FChain[Bucket] = new THash1Item{FInlineKey[Bucket], NewNode, FData[Bucket]};
      FState[Bucket] = 2;
      break;
    }
    default: {
      THash1Item* Last = FChain[Bucket];
      // The walk to the tail doubles as the duplicate test, so nothing is allocated for a key
      // already there.
      for (;; Last = Last->Next) {
        if (Last->Key == Key) return false;
        if (Last->Next == nullptr) break;
      }
      NewNode = new THash1Item{Key, nullptr, 0};
      Last->Next = NewNode;
      break;
    }
  }
  ++FCount;
  return true;
}

bool THash1::Add(std::uint32_t Key) {
  std::uint32_t Bucket;
  THash1Item* Node;
  return AddEx(Key, Bucket, Node);
}

TIEByteArray::TIEByteArray(int BlockSize) : FBlockSize(BlockSize < 1 ? 1 : BlockSize) { Reallocate(FBlockSize, 0); }

TIEByteArray::~TIEByteArray() { std::free(FData); }

// Leaves FSize to the caller; KeepBytes must fit both the old and the new block.
void TIEByteArray::Reallocate(int NewCapacity, int KeepBytes) {
  auto* Block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(NewCapacity)));
  if (Block == nullptr) throw EOutOfMemory("Out of memory");
  if (KeepBytes > 0) std::memcpy(Block, FData, static_cast<std::size_t>(KeepBytes));
  std::free(FData);
  FData = Block;
  FCapacity = NewCapacity;
}

void TIEByteArray::SetSize(int NewSize) {
  if (NewSize < 0) NewSize = 0;
  // Capacity is NewSize plus one step; it must stay within int.
  if (NewSize > 0x7FFFFFFF - FBlockSize) throw EOutOfMemory("Out of memory");
  // The spare step saves reallocating on small changes. With a step of 100, growing to 202 gives a
  // capacity of 302; sizes from 202 to 302 then keep the block, while 150 moves to one of 250.
  if (NewSize > FSize) {
    if (NewSize > FCapacity) Reallocate(NewSize + FBlockSize, FSize);
  } else if (NewSize < FCapacity - FBlockSize) {
    Reallocate(NewSize + FBlockSize, NewSize);
  }
  FSize = NewSize;
}

void TIEByteArray::AddByte(std::uint8_t B) {
  SetSize(FSize + 1);
  FData[FSize - 1] = B;
}

int TIEByteArray::AppendFromStream(TStream& Stream, int Count) {
  if (Count <= 0) return 0;
  const int OldSize = FSize;
  SetSize(OldSize + Count);
  const int Done = Stream.Read(FData + OldSize, Count);
  // Cuts off what the stream did not deliver, a negative result counting as nothing: size 10 with
  // Count 50 grows to 60, and 20 bytes read leave 30.
  SetSize(OldSize + (Done > 0 ? Done : 0));
  return FSize - OldSize;
}

TIEList::~TIEList() { std::free(FData); }

// Takes ownership of NewData, which must come from malloc or be nil.
void TIEList::ReplaceData(std::uint8_t* NewData, int NewCount) {
  std::free(FData);
  FData = NewData;
  FCount = NewCount;
  FChanged |= 1;
}

void TIEList::SetCount(int NewCount) {
  if (NewCount < 0) NewCount = 0;
  const std::size_t Bytes = static_cast<std::size_t>(NewCount) * static_cast<std::size_t>(FItemSize);
  // Dividing back reveals a product that wrapped: with a 32-bit size_t, 0x40000000 items of 8
  // bytes would come to 0 bytes.
  if (FItemSize > 0 && Bytes / static_cast<std::size_t>(FItemSize) != static_cast<std::size_t>(NewCount)) {
    throw EOutOfMemory("Out of memory");
  }
  std::uint8_t* Block = nullptr;
  if (Bytes > 0) {
    Block = static_cast<std::uint8_t*>(std::malloc(Bytes));
    if (Block == nullptr) throw EOutOfMemory("Out of memory");
    const int Kept = NewCount < FCount ? NewCount : FCount;
    if (Kept > 0) std::memcpy(Block, FData, static_cast<std::size_t>(Kept) * FItemSize);
  }
  ReplaceData(Block, NewCount);
}

void TIEList::Delete(int Index) {
  if (Index < 0 || Index >= FCount) return;
  const std::size_t Item = static_cast<std::size_t>(FItemSize);
  std::uint8_t* Block = nullptr;
  if (FCount > 1) {
    Block = static_cast<std::uint8_t*>(std::malloc((FCount - 1) * Item));
    if (Block == nullptr) throw EOutOfMemory("Out of memory");
    std::memcpy(Block, FData, Index * Item);
    // Closes the gap: deleting index 1 of 5 copies item 0 above, then items 2 to 4 to places 1 to
    // 3.
    std::memcpy(Block + Index * Item, FData + (Index + 1) * Item, (FCount - Index - 1) * Item);
  }
  ReplaceData(Block, FCount - 1);
}

void TIEList::Clear() {
  std::free(FData);
  FData = nullptr;
  FCount = 0;
  // Unlike removing items through SetCount or Delete, clearing also resets the change flag.
  FChanged = 0;
}

void TIEList::Assign(const TIEList* Source) {
  if (Source == nullptr || Source == this) return;
  const std::size_t Bytes = static_cast<std::size_t>(Source->FCount) * Source->FItemSize;
  std::uint8_t* Block = nullptr;
  if (Bytes > 0) {
    Block = static_cast<std::uint8_t*>(std::malloc(Bytes));
    if (Block == nullptr) throw EOutOfMemory("Out of memory");
    std::memcpy(Block, Source->FData, Bytes);
  }
  std::free(FData);
  FData = Block;
  FCount = Source->FCount;
  // The item size comes along with the bytes, as later indexing depends on it.
  FItemSize = Source->FItemSize;
  FChanged = Source->FChanged;
}

int TIEList::AddItem(const void* Item) {
  // Frees the old block before Item is copied, so Item must not point into this list.
  SetCount(FCount + 1);
  std::memcpy(ItemPtr(FCount - 1), Item, static_cast<std::size_t>(FItemSize));
  FChanged |= 1;
  return FCount - 1;
}
