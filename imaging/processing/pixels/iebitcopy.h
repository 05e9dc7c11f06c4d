// Copies of runs of bits between rows of 1-bit pixels (bit 0 is the most
// significant bit of byte 0), bitwise inversion and the expansion of 1-bit
// rows to 24-bit black-and-white pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TIEBitmap;

// Copies BitCount bits from bit SourceBit of Source to bit DestBit of Dest;
// the other bits of Dest stay. SourceSize is how many source bytes may be read
// from the byte that holds SourceBit onward (bits beyond them read as 0).
// Nothing happens for an empty run or a negative position.
void CopyBits(std::uint8_t* Dest, const std::uint8_t* Source, std::int32_t DestBit, std::int32_t SourceBit,
              std::int32_t BitCount, std::int32_t SourceSize);

// Bitwise NOT of Count bytes (nothing for Count below 1).
void InvertBytes(std::uint8_t* Buffer, std::int32_t Count);
// Bitwise NOT of every row of the bitmap, padding included; for 1-bit images
// whose black and white a format stores the other way round.
void InvertBitmapData(TIEBitmap& Bitmap);

// Entry b: the eight pixels of the bits of b from the most significant down,
// each 255, 255, 255 for a set bit and 0, 0, 0 for a clear one.
using TIEBitExpandTable = std::array<std::array<std::uint8_t, 24>, 256>;
constexpr TIEBitExpandTable BuildBitExpandTable() {
  TIEBitExpandTable Table{};
  for (std::size_t Byte = 0; Byte < Table.size(); ++Byte)
    for (std::size_t Bit = 0; Bit < 8; ++Bit) {
      const std::uint8_t Value = (Byte >> (7 - Bit)) & 1 ? 255 : 0;
      for (std::size_t Channel = 0; Channel < 3; ++Channel) Table[Byte][Bit * 3 + Channel] = Value;
    }
  return Table;
}
// Built at compile time: read-only, so every thread may use it.
inline constexpr TIEBitExpandTable IEBitExpandTable = BuildBitExpandTable();

// Count 1-bit pixels of Source as Count 3-byte black-and-white pixels in Dest
// (Count × 3 bytes written; (Count + 7) div 8 bytes read).
void ExpandBitRow24(const std::uint8_t* Source, std::uint8_t* Dest, std::int32_t Count);
