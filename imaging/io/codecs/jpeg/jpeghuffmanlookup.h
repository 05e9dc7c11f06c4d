// Lookup tables that decode a JPEG Huffman table's codes from the next bits
// of a scan: a symbol with its extra bits in one look, or, where only the
// length of the coded data matters, several symbols at once.
#pragma once

#include <array>
#include <cstdint>

// How many of the next bits one look takes.
constexpr int JpegLookupBits = 12;
constexpr std::uint32_t JpegLookupSize = std::uint32_t{1} << JpegLookupBits;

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
