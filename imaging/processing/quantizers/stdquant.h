// The box-split quantizer: the pixels are counted in a 32 x 32 x 32 colour
// cube (5 bits per channel) and the box of largest variance is cut in two
// until the palette is full or no box can be cut.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "iebitmap.h"

// Box indexes are kept in bytes.
constexpr std::int32_t IEBoxSplitMaxBoxes = 256;
constexpr std::int32_t IEBoxSplitCellCount = 32 * 32 * 32;

// Cell of a colour in the cube: (R shr 3) shl 10 or (G shr 3) shl 5 or (B shr 3).
constexpr std::int32_t BoxSplitCell(TIEColorBGR Color) {
  return (Color.r >> 3) << 10 | (Color.g >> 3) << 5 | (Color.b >> 3);
}

struct TIEBoxSplitState {
  // The box of every cell of the cube; 0 for cells no box covers.
  std::array<std::uint8_t, IEBoxSplitCellCount> InverseMap{};
  std::int32_t BoxCount = 0;
};

// Splits the colours of an ie24RGB Bitmap into at most min(NumColors, 256)
// boxes and writes the mean colour of each box (components multiples of 8)
// into Palette[0 .. BoxCount - 1]; later entries keep their values. Raises
// Exception for another pixel format, NumColors outside 1 ..
// IEQuantizerMaxColors or a Palette of fewer than NumColors entries,
// EOutOfMemory when a row cannot be read.
std::unique_ptr<TIEBoxSplitState> BoxSplitCreate(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette,
                                                 std::int32_t NumColors);
// The palette index of the box that holds the colour's cell.
inline std::int32_t BoxSplitIndex(const TIEBoxSplitState& State, TIEColorBGR Color) {
  return State.InverseMap[static_cast<std::size_t>(BoxSplitCell(Color))];
}
