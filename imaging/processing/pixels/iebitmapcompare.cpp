/*
 * Compares two bitmaps, cheapest test first: dimensions and alpha presence, then row bytes, then
 * alpha rows.
 */
#include "iebitmapcompare.h"

#include <cstring>

#include "iebitmap.h"

namespace {

// Loops over the rows of A alone, so both heights must already match.
bool SameRows(TIEBitmap& A, TIEBitmap& B) {
  const std::int32_t RowLength = A.GetRowLength();
  if (RowLength != B.GetRowLength()) return false;
  const TIERowAccessScope AccessA(A, ieraRead);
  const TIERowAccessScope AccessB(B, ieraRead);
  for (std::int32_t Row = 0; Row < A.GetHeight(); ++Row)
    if (std::memcmp(A.GetRow(Row), B.GetRow(Row), static_cast<std::size_t>(RowLength)) != 0) return false;
  return true;
}

}  // namespace

bool SameIEBitmaps(TIEBitmap& A, TIEBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight() || A.HasAlpha() != B.HasAlpha()) return false;
  if (!SameRows(A, B)) return false;
  // Presence was compared above, so here both have alpha or neither has.
  return !A.HasAlpha() || SameRows(*A.GetAlphaBitmap(), *B.GetAlphaBitmap());
}
