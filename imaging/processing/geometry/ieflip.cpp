/*
 * Mirrors the pixels of a bitmap in place, working row by row through small heap buffers instead
 * of a second bitmap. One path reverses the pixels inside each row, the other swaps rows from the
 * outside inward. The entry point filters out unusable input, runs the chosen path inside a read
 * and write access scope, then calls itself for the alpha channel.
 */
#include "ieflip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "iepixelrows.h"

namespace {

// Reverses the order of the Width pixels of Row, each PixelBytes bytes wide.
void MirrorBytePixels(std::uint8_t* Row, std::int32_t Width, std::int32_t PixelBytes) {
  // With Width 4 and 3-byte pixels, Right starts at byte 9: bytes 0 and 9 swap, then 3 and 6, and
  // the pointers have crossed. The middle pixel of an odd width stays put.
  std::uint8_t* Left = Row;
  std::uint8_t* Right = Row + static_cast<std::ptrdiff_t>(Width - 1) * PixelBytes;
  for (; Left < Right; Left += PixelBytes, Right -= PixelBytes) std::swap_ranges(Left, Left + PixelBytes, Right);
}

// Rows are mirrored one at a time, so that a file-backed bitmap (whose row
// stays valid only until the next row is asked for) needs no second copy.
void FlipLeftRight(TIEBitmap& Bitmap) {
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight(), Bits = Bitmap.GetBitCount();
  std::vector<std::uint8_t> Saved(Bits == 1 ? static_cast<std::size_t>(Bitmap.GetRowLength()) : 0);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    if (Row == nullptr) continue;
    if (Bits == 1) {
      std::memcpy(Saved.data(), Row, Saved.size());
      // The bits are read from the saved copy because Row is overwritten meanwhile. At Width 10,
      // pixel 0 takes old pixel 9, so padding bits never move into the picture.
      IEPackRowBits(Row, Width,
                    [&Saved, Width](std::int32_t X) { return GetRowBit(Saved.data(), Width - 1 - X) != 0; });
    } else {
      MirrorBytePixels(Row, Width, Bits / 8);
    }
  }
}

void FlipTopBottom(TIEBitmap& Bitmap) {
  const std::int32_t Height = Bitmap.GetHeight();
  const std::size_t RowLength = static_cast<std::size_t>(Bitmap.GetRowLength());
  std::vector<std::uint8_t> Upper(RowLength), Lower(RowLength);
  for (std::int32_t Top = 0, Bottom = Height - 1; Top < Bottom; ++Top, --Bottom) {
    std::uint8_t* Row = Bitmap.GetRow(Top);
    if (Row == nullptr) continue;
    std::memcpy(Upper.data(), Row, RowLength);
    Row = Bitmap.GetRow(Bottom);
    if (Row == nullptr) continue;
    std::memcpy(Lower.data(), Row, RowLength);
    // Row still points to the bottom row here, so it is written first; the top row must be asked
    // for again, as fetching the bottom one may have ended its pointer.
    std::memcpy(Row, Upper.data(), RowLength);
    std::memcpy(Bitmap.GetRow(Top), Lower.data(), RowLength);
  }
}

}  // namespace

void FlipBitmap(TIEBitmap& Bitmap, std::int32_t Direction) {
  if (Direction != IEFlipLeftRight && Direction != IEFlipTopBottom) return;
  if (Bitmap.GetWidth() < 1 || Bitmap.GetHeight() < 1 || Bitmap.GetBitCount() < 1) return;
  {
    TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
    if (Direction == IEFlipLeftRight) {
      FlipLeftRight(Bitmap);
    } else {
      FlipTopBottom(Bitmap);
    }
  }
  if (Bitmap.HasAlpha()) FlipBitmap(*Bitmap.GetAlphaBitmap(), Direction);
}
