// A growable list of untyped pointers.
#pragma once

#include <vector>

#include "object.h"

// Raises EListError "List index out of bounds (Index)" unless 0 <= Index < Limit.
void CheckListIndex(int Index, int Limit);

class TList : public TObject {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Grows with nil items or drops items from the end.
  void SetCount(int NewCount);
  void* Items(int Index) const;
  void SetItems(int Index, void* Item);

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  int Remove(void* Item);
  int IndexOf(void* Item) const;
  void Exchange(int Index1, int Index2);
  void Clear() { FItems.clear(); }

 private:
  std::vector<void*> FItems;
};
