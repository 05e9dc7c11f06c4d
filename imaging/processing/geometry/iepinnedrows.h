// Every row of a bitmap mapped at once, for kernels that read or write rows in
// any order (turns, rotations): a file-backed row otherwise lives only until
// the next one is asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "exceptions.h"
#include "iebitmap.h"

// Pins the rows for the life of the object with the given RowAccess;
// unpinning writes mapped rows back. Raises EOutOfMemory when a row cannot be
// mapped (nothing stays pinned then).
class TIEPinnedRows {
 public:
  TIEPinnedRows(TIEBitmap& Bitmap, std::uint8_t Access) : FBitmap(Bitmap), FAccess(Bitmap, Access) {
    FRows.reserve(static_cast<std::size_t>(Bitmap.GetHeight()));
    for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
      std::uint8_t* Row = Bitmap.GetRowPinned(Y);
      if (Row == nullptr) {
        Bitmap.UnpinAllRows();
        throw EOutOfMemory("Out of memory");
      }
      FRows.push_back(Row);
    }
  }
  ~TIEPinnedRows() { FBitmap.UnpinAllRows(); }
  TIEPinnedRows(const TIEPinnedRows&) = delete;
  TIEPinnedRows& operator=(const TIEPinnedRows&) = delete;

  std::uint8_t* operator[](std::int32_t Y) const { return FRows[static_cast<std::size_t>(Y)]; }

 private:
  TIEBitmap& FBitmap;
  TIERowAccessScope FAccess;
  std::vector<std::uint8_t*> FRows;
};
