// The run-length codes of 4- and 8-bit BMP files. A coded row is a sequence
// of pairs: a count and a value repeat the value (two alternating nibbles in
// 4-bit files); a zero count escapes: 0 0 ends the line, 0 1 the bitmap, 0 2
// dx dy moves the position, and 0 n (n >= 3) is followed by n literal pixels
// padded to an even byte count.
#pragma once

#include <cstdint>
#include <span>

#include "iepixelhelpers.h"

class TIEBitmap;
class TIEByteReader;
struct TCodecProgress;

// Decode the codes that Data holds into Bitmap (already allocated), starting at column 0 of the
// bottom row: bitmap row |TopRow - counter| for a row counter that starts at
// Height - 1 (TopRow 0 for bottom-up files, Height - 1 for top-down ones).
// The Index forms write one palette index byte per pixel (ie8p), the Rgb
// forms the Palette colour (ie24RGB), an index beyond the palette giving
// its last entry. Pixels past the right edge are dropped by the 4-bit forms
// and land on the row's last pixel in the 8-bit forms; nothing is ever
// written outside the bitmap. Each end of line reports progress and stops
// when the flag of Progress.Aborting is set. Answers false when the data
// ended before an end-of-bitmap code or the end of the last row.
bool DecodeRle8ToIndex(TIEBitmap& Bitmap, TIEByteReader& Data, std::int32_t TopRow, TCodecProgress& Progress);
bool DecodeRle8ToRgb(TIEBitmap& Bitmap, TIEByteReader& Data, std::int32_t TopRow, TCodecProgress& Progress,
                     std::span<const TIEColorBGR> Palette);
bool DecodeRle4ToIndex(TIEBitmap& Bitmap, TIEByteReader& Data, std::int32_t TopRow, TCodecProgress& Progress);
bool DecodeRle4ToRgb(TIEBitmap& Bitmap, TIEByteReader& Data, std::int32_t TopRow, TCodecProgress& Progress,
                     std::span<const TIEColorBGR> Palette);

// The bytes an encoder may write for a row of Width pixels, end of line included.
constexpr std::int64_t RleRowBufferSize(std::int32_t Width) { return std::int64_t{Width} * 10; }

// Code one row of index values (one per byte; 4-bit values in the low
// nibble) into Out, which holds RleRowBufferSize(Values.size()) bytes;
// answers the byte count, end of line included.
std::int32_t EncodeRle8Row(std::span<const std::uint8_t> Values, std::uint8_t* Out);
std::int32_t EncodeRle4Row(std::span<const std::uint8_t> Values, std::uint8_t* Out);
