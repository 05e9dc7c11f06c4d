/*
 * Keeps pointers in a vector and checks an index before using it, so that a bad one raises
 * EListError. The items are stored as given and are not freed here when they leave the list.
 */
#include "list.h"

#include <algorithm>
#include <utility>

#include "exceptions.h"
#include "numtext.h"

void CheckListIndex(int Index, int Limit) {
  if (Index < 0 || Index >= Limit) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) throw EListError("List count out of bounds (" + IntToStr(NewCount) + ")");
  FItems.resize(NewCount, nullptr);
}

void* TList::Items(int Index) const {
  CheckListIndex(Index, Count());
  return FItems[Index];
}

void TList::SetItems(int Index, void* Item) {
  CheckListIndex(Index, Count());
  FItems[Index] = Item;
}

int TList::Add(void* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  // The limit is one higher than elsewhere: with 3 items, index 3 is accepted and appends.
  CheckListIndex(Index, Count() + 1);
  FItems.insert(FItems.begin() + Index, Item);
}

void TList::Delete(int Index) {
  CheckListIndex(Index, Count());
  FItems.erase(FItems.begin() + Index);
}

int TList::Remove(void* Item) {
  const int Index = IndexOf(Item);
  // Takes out the first match; an absent item gives -1 and no exception.
  if (Index >= 0) Delete(Index);
  return Index;
}

int TList::IndexOf(void* Item) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

void TList::Exchange(int Index1, int Index2) {
  CheckListIndex(Index1, Count());
  // Both indexes are checked before the swap, so a bad one leaves the list unchanged.
  CheckListIndex(Index2, Count());
  std::swap(FItems[Index1], FItems[Index2]);
}
