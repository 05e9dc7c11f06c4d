/*
 * Keeps bitmaps in numbered entries and counts the users of each. AddCopy fills a free or new
 * entry with one user, AddUse and ReleaseSharedBitmap move the count, and the bitmap goes with its
 * last user. A loaded table takes another way: ResetToFreeEntries, PlaceBitmap for each picture,
 * AddUse for each object, then ReleaseUnused, which would free pictures not yet counted if it came
 * earlier.
 */
#include "ievectpictures.h"

#include "iebitmap.h"
#include "iebitmapcompare.h"

TIEVectPictureTable::TIEVectPictureTable() = default;
TIEVectPictureTable::~TIEVectPictureTable() = default;

TIEBitmap* TIEVectPictureTable::GetSharedBitmap(std::int32_t Index) const {
  return Holds(Index) ? FEntries[Index].Bitmap.get() : nullptr;
}

std::int32_t TIEVectPictureTable::UseCount(std::int32_t Index) const {
  return Index >= 0 && Index < Count() ? FEntries[Index].Uses : 0;
}

std::int32_t TIEVectPictureTable::AllocSharedBitmapSlot() {
  for (std::int32_t I = 0; I < Count(); ++I)
    if (!FEntries[I].Bitmap) return I;
  FEntries.emplace_back();
  return Count() - 1;
}

void TIEVectPictureTable::ReleaseSharedBitmap(std::int32_t Index) {
  if (Index < 0 || Index >= Count()) return;
  TEntry& Entry = FEntries[Index];
  if (Entry.Uses > 1) {
    --Entry.Uses;
    return;
  }
  Entry.Bitmap.reset();
  Entry.Uses = 0;
}

bool TIEVectPictureTable::AddUse(std::int32_t Index) {
  if (!Holds(Index)) return false;
  ++FEntries[Index].Uses;
  return true;
}

std::int32_t TIEVectPictureTable::AddCopy(TIEBitmap& Bitmap) {
  // The copy is complete before an entry is taken, so a failed copy leaves the table as it was.
  auto Copy = std::make_unique<TIEBitmap>();
  Copy->Assign(&Bitmap);
  const std::int32_t Index = AllocSharedBitmapSlot();
  FEntries[Index] = {std::move(Copy), 1};
  return Index;
}

std::int32_t TIEVectPictureTable::FindSharedBitmap(TIEBitmap& Bitmap) const {
  for (std::int32_t I = Count() - 1; I >= 0; --I)
    if (FEntries[I].Bitmap && SameIEBitmaps(*FEntries[I].Bitmap, Bitmap)) return I;
  return -1;
}

std::vector<std::int32_t> TIEVectPictureTable::Compact() {
  // Entries A, free, B answer {0, -1, 1}: whoever holds an old index must take its new one, or it
  // may name another picture.
  std::vector<std::int32_t> NewIndex(FEntries.size(), -1);
  std::vector<TEntry> Kept;
  for (std::size_t I = 0; I < FEntries.size(); ++I) {
    if (!FEntries[I].Bitmap) continue;
    NewIndex[I] = static_cast<std::int32_t>(Kept.size());
    Kept.push_back(std::move(FEntries[I]));
  }
  FEntries = std::move(Kept);
  return NewIndex;
}

void TIEVectPictureTable::Clear() { FEntries.clear(); }

void TIEVectPictureTable::ResetToFreeEntries(std::int32_t Count) {
  FEntries.clear();
  FEntries.resize(static_cast<std::size_t>(Count));
}

void TIEVectPictureTable::PlaceBitmap(std::int32_t Index, std::unique_ptr<TIEBitmap> Bitmap) {
  // With an index outside the table the bitmap is freed on return.
  if (Index >= 0 && Index < Count()) FEntries[Index] = {std::move(Bitmap), 0};
}

void TIEVectPictureTable::ReleaseUnused() {
  for (TEntry& Entry : FEntries)
    if (Entry.Uses == 0) Entry.Bitmap.reset();
}
