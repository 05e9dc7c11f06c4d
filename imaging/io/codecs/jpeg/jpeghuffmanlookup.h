// Lookup tables that decode a JPEG Huffman table's codes from the next bits
// of a scan: a symbol with its extra bits in one look, or, where only the
// length of the coded data matters, several symbols at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// How many of the next bits one look takes.
constexpr int JpegLookupBits = 12;
constexpr std::uint32_t JpegLookupSize = std::uint32_t{1} << JpegLookupBits;

// The most bytes that one block's codes can take in a scan: a DC code and
// difference and 63 AC codes with their values, each at most 31 bits.
constexpr std::size_t JpegMostBytesPerBlock = 256;
// DC predictions past this are no image's; they could overflow the library's sums.
constexpr std::int32_t JpegMostDcPrediction = 1 << 24;
constexpr int JpegRestartMarker0 = 0xD0;
constexpr int JpegEndOfImageMarker = 0xD9;

// Zig-zag position -> index in the block (row * 8 + column), with the
// library's extra entries for runs that end past the block: their value
// lands in the last index.
constexpr std::array<std::uint8_t, 64 + 16> JpegNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// The next 32 bits of coded data from bit Position on, the first at the top;
// at least 25 of them are the data's.
inline std::uint32_t JpegBitWindow(const std::uint8_t* Data, std::uint32_t Position) {
  std::uint32_t Word = 0;
  std::memcpy(&Word, Data + (Position >> 3), sizeof Word);
  return __builtin_bswap32(Word) << (Position & 7);
}

// The index of a look at the bits of a window.
inline std::uint32_t JpegLookupIndex(std::uint32_t Bits) { return Bits >> (32 - JpegLookupBits); }

// The value that Size (1 to 15) extra bits Bits stand for: the lower half of
// the range is negative.
inline std::int32_t JpegExtendValue(std::uint32_t Bits, std::uint32_t Size) {
  const auto Value = static_cast<std::int32_t>(Bits);
  return Value < (1 << (Size - 1)) ? Value - (1 << Size) + 1 : Value;
}

// The canonical codes of one table, for codes too long for a look.
class TJpegHuffmanCodes {
 public:
  // Bits[L] codes have length L (1 to 16), for Symbols in order. Answers false
  // when the lengths do not make a code: more than 256 symbols, or a length
  // whose codes would run out, the all-ones code included.
  bool Build(const std::uint8_t (&Bits)[17], const std::uint8_t (&Symbols)[256]);
  // Decodes the code at the top of Next, 16 bits; answers its length, or 0
  // when no code matches, and its symbol.
  int Decode(std::uint32_t Next, std::uint8_t& Symbol) const;
  // The same of the code at the top of the JpegLookupBits bits of Prefix,
  // with length 0 for a code longer than those.
  int DecodePrefix(std::uint32_t Prefix, std::uint8_t& Symbol) const {
    const std::uint16_t Entry = FPrefixes[Prefix];
    Symbol = static_cast<std::uint8_t>(Entry);
    return Entry >> 8;
  }

 private:
  // The last code of each length, -1 for none; codes of length L run from
  // FirstCode[L] to LastCode[L], their symbols from FirstSymbol[L].
  std::array<std::int32_t, 17> FLastCode{};
  std::array<std::int32_t, 17> FFirstCode{};
  std::array<std::int32_t, 17> FFirstSymbol{};
  std::array<std::uint8_t, 256> FSymbols{};
  // Length << 8 | symbol of the code at the top of each prefix.
  std::array<std::uint16_t, JpegLookupSize> FPrefixes{};
};

// One look of a table of DC differences: bits 0-4 the bits of code and
// difference together (0 when they do not fit in a look), bits 16-31 the
// difference.
struct TJpegDcLookup {
  bool Build(const TJpegHuffmanCodes& Codes);
  std::array<std::uint32_t, JpegLookupSize> Entries;
};

// One look of a table of AC coefficients: bits 0-4 the bits of code and value
// together (0 when they do not fit), bits 5-8 the run of zeros before the
// value, bit 9 set for the end of the block, bit 10 for a run of sixteen
// zeros, bits 16-31 the value.
struct TJpegAcLookup {
  static constexpr std::uint32_t EndOfBlock = 1u << 9;
  static constexpr std::uint32_t SixteenZeros = 1u << 10;
  bool Build(const TJpegHuffmanCodes& Codes);
  std::array<std::uint32_t, JpegLookupSize> Entries;
};

// One look over the AC coefficients of a block whose values are not wanted:
// as many whole symbols as fit in a look, with
//   bits 0-3   their bits, 0 when not even the first fits;
//   bits 4-11  how far they move along the block;
//   bit  12    set when the last of them ends the block;
// and the same of the first symbol alone, for where the group would run past
// the block's end: bits 13-17 its bits, 18-22 its move, bit 23 its end.
struct TJpegAcSkipLookup {
  static constexpr std::uint32_t GroupEnds = 1u << 12;
  static constexpr std::uint32_t FirstEnds = 1u << 23;
  bool Build(const TJpegHuffmanCodes& Codes);
  std::array<std::uint32_t, JpegLookupSize> Entries;
};
