// The pieces of the GIF block sequence that the reader and the image removal
// both walk.
#pragma once

#include <cstdint>
#include <vector>

#include "iepixelhelpers.h"

class TStream;

constexpr std::uint8_t GifExtensionIntroducer = 0x21;  // "!"
constexpr std::uint8_t GifImageSeparator = 0x2C;       // ","
constexpr std::uint8_t GifTrailer = 0x3B;              // ";"
constexpr std::uint8_t GifGraphicControlLabel = 0xF9;
constexpr std::uint8_t GifCommentLabel = 0xFE;
constexpr std::int32_t GifHeaderSize = 13;
constexpr std::int32_t GifDescriptorSize = 9;

// The next byte, or the trailer at the end of the stream: a file cut short
// ends as if it were complete.
std::uint8_t ReadGifBlockByte(TStream& Stream);
// Passes over data sub-blocks up to a zero length or the end of the stream.
void SkipGifSubBlocks(TStream& Stream);
// Entries of a colour table whose packed field holds Packed: 2^(size + 1)
// when its flag bit 7 is set, else 0.
std::int32_t GifColorTableEntries(std::uint8_t Packed);
// A colour table of Entries red, green, blue triples as blue, green, red;
// empty when the stream holds fewer bytes.
std::vector<TIEColorBGR> ReadGifColorTable(TStream& Stream, std::int32_t Entries);
