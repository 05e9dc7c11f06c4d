// The shared picture table of a vector view: the bitmaps of picture objects
// and memo backgrounds, each held once with the number of its users. A free
// entry holds no bitmap. Indexes outside the table and free entries name no
// picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TIEBitmap;

class TIEVectPictureTable {
 public:
  TIEVectPictureTable();
  ~TIEVectPictureTable();
  TIEVectPictureTable(const TIEVectPictureTable&) = delete;
  TIEVectPictureTable& operator=(const TIEVectPictureTable&) = delete;

  std::int32_t Count() const { return static_cast<std::int32_t>(FEntries.size()); }
  // The entry's bitmap; nil outside the table and for a free entry.
  TIEBitmap* GetSharedBitmap(std::int32_t Index) const;
  // The users of an entry; 0 outside the table.
  std::int32_t UseCount(std::int32_t Index) const;
  // The first free entry, else a new one at the end.
  std::int32_t AllocSharedBitmapSlot();
  // One user less; the last one frees the bitmap. Outside the table: nothing.
  void ReleaseSharedBitmap(std::int32_t Index);
  // One user more of an entry that holds a bitmap; false for any other index.
  bool AddUse(std::int32_t Index);
  // An entry holding a copy of Bitmap, with one user.
  std::int32_t AddCopy(TIEBitmap& Bitmap);
  // The last entry whose bitmap equals Bitmap pixel for pixel, else -1.
  std::int32_t FindSharedBitmap(TIEBitmap& Bitmap) const;
  // Drops the free entries; answers each old index's new one (-1 for a
  // dropped entry).
  std::vector<std::int32_t> Compact();
  void Clear();
  // Count free entries and nothing else, as a stream's table begins.
  void ResetToFreeEntries(std::int32_t Count);
  // Puts a bitmap without users into an entry of the table.
  void PlaceBitmap(std::int32_t Index, std::unique_ptr<TIEBitmap> Bitmap);
  // Frees the bitmaps that no object uses.
  void ReleaseUnused();
  void Swap(TIEVectPictureTable& Other) { FEntries.swap(Other.FEntries); }

 private:
  struct TEntry {
    std::unique_ptr<TIEBitmap> Bitmap;
    std::int32_t Uses = 0;
  };
  bool Holds(std::int32_t Index) const { return Index >= 0 && Index < Count() && FEntries[Index].Bitmap; }
  std::vector<TEntry> FEntries;
};
