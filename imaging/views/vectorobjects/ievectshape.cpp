/*
 * Switches an object's user data between a borrowed pointer and an owned byte copy, and puts box
 * corners in order.
 */
#include "ievectshape.h"

#include <algorithm>
#include <cstring>

void TVectUserData::SetPointer(void* Pointer) {
  FOwned.clear();
  FPointer = Pointer;
}

void TVectUserData::SetSize(std::int32_t Size) {
  if (Size <= 0) {
    Clear();
    return;
  }
  // The caller's block holds Size bytes; an own copy keeps what it has.
  std::vector<std::uint8_t> Copy(static_cast<std::size_t>(Size));
  // Growing 4 owned bytes to 10 copies 4 and leaves 6 zeros.
  const std::size_t Kept = FOwned.empty() ? Copy.size() : std::min(Copy.size(), FOwned.size());
  if (const void* Source = Data()) std::memcpy(Copy.data(), Source, Kept);
  // Replaced only after the copy, since Source may point into FOwned.
  FOwned = std::move(Copy);
  FPointer = nullptr;
}

void TVectUserData::Clear() {
  FOwned.clear();
  FPointer = nullptr;
}

bool TVectShapeRec::KeepsCornerOrder() const {
  return Kind == vskLine || Kind == vskRuler || Kind == vskPolyline || Kind == vskLabelLine;
}

void TVectShapeRec::OrderCorners() {
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
}

// Changes nothing in the record: a line from (9, 2) to (3, 5) gives (3, 2, 9, 5) and keeps its
// direction.
TRect TVectShapeRec::OrderedCorners() const {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}
