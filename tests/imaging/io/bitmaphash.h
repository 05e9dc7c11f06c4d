// FNV-1a over a bitmap's pixels, row by row without the rows' padding: pins a
// decoded or developed picture in a test without keeping it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bytehash.h"
#include "iebitmap.h"

inline std::uint64_t PixelHash(TIEBitmap& Bitmap) {
  const auto RowBytes =
      static_cast<std::size_t>(Bitmap.GetWidth()) * static_cast<std::size_t>(Bitmap.GetBitCount()) / 8;
  std::uint64_t Hash = Fnv1aStart;
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) Hash = Fnv1a(Hash, Bitmap.GetRow(Row), RowBytes);
  return Hash;
}
