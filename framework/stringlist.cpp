/*
 * Implements the text operations of an abstract string list in terms of a few virtual accessors,
 * and a concrete list that keeps text and object pairs in a vector. Adding goes through Insert at
 * the end, and Assign and SetText clear the list before refilling it. Objects are held as plain
 * pointers and are not freed here.
 */
#include "stringlist.h"

#include <cctype>

#include "exceptions.h"
#include "list.h"

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  const int Index = Count();
  Insert(Index, S, AObject);
  return Index;
}

int TStrings::IndexOf(const std::string& S) const {
  const auto SameText = [](const std::string& A, const std::string& B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
      // The cast keeps bytes above 127 from reaching tolower as negative values, for which it is
      // undefined.
      if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I]))) {
        return false;
      }
    }
    return true;
  };
  for (int I = 0; I < Count(); ++I) {
    if (SameText(Strings(I), S)) return I;
  }
  return -1;
}

std::string TStrings::Text() const {
  std::string Out;
  for (int I = 0; I < Count(); ++I) Out += Strings(I) + "\r\n";
  return Out;
}

// "a\r\n\r\nb" gives "a", "" and "b", while a line end at the very end adds no empty line, so Text
// and SetText round-trip.
void TStrings::SetText(const std::string& Value) {
  Clear();
  std::size_t Start = 0;
  while (Start < Value.size()) {
    std::size_t End = Value.find_first_of("\r\n", Start);
    if (End == std::string::npos) End = Value.size();
    Add(Value.substr(Start, End - Start));
    if (End < Value.size() && Value[End] == '\r') ++End;
    if (End < Value.size() && Value[End] == '\n') ++End;
    Start = End;
  }
}

void TStrings::Assign(const TPersistent* Source) {
  const auto* Other = dynamic_cast<const TStrings*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this check, Clear would empty the source too.
  if (Other == this) return;
  Clear();
  for (int I = 0; I < Other->Count(); ++I) AddObject(Other->Strings(I), Other->Objects(I));
}

const std::string& TStringList::Strings(int Index) const {
  CheckListIndex(Index, Count());
  return FItems[Index].S;
}

void TStringList::SetStrings(int Index, const std::string& S) {
  CheckListIndex(Index, Count());
  FItems[Index].S = S;
}

TObject* TStringList::Objects(int Index) const {
  CheckListIndex(Index, Count());
  return FItems[Index].Object;
}

void TStringList::Insert(int Index, const std::string& S, TObject* AObject) {
  // The limit is one higher than elsewhere because Index may equal Count(), which appends.
  CheckListIndex(Index, Count() + 1);
  FItems.insert(FItems.begin() + Index, TItem{S, AObject});
}

void TStringList::Delete(int Index) {
  CheckListIndex(Index, Count());
  FItems.erase(FItems.begin() + Index);
}
