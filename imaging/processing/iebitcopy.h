// Copies of runs of bits between rows of 1-bit pixels (bit 0 is the most
// significant bit of byte 0).
#pragma once

#include <cstdint>

// Copies BitCount bits from bit SourceBit of Source to bit DestBit of Dest;
// the other bits of Dest stay. SourceSize is how many source bytes may be read
// from the byte that holds SourceBit onward (bits beyond them read as 0).
// Nothing happens for an empty run or a negative position.
void CopyBits(std::uint8_t* Dest, const std::uint8_t* Source, std::int32_t DestBit, std::int32_t SourceBit,
              std::int32_t BitCount, std::int32_t SourceSize);
