// Walking the IFD chain of a TIFF and reading the values held in its entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ietifftags.h"

// A chain longer than this is taken as ending there.
constexpr std::int32_t MaxTiffIfdChain = 65536;

// Tags that the signature tests and the reader both look up.
constexpr std::uint16_t TiffTagImageWidth = 256;
constexpr std::uint16_t TiffTagImageLength = 257;
constexpr std::uint16_t TiffTagPhotometric = 262;
constexpr std::uint16_t TiffTagSubIfds = 330;

// The byte order ("II" or "MM") and first IFD offset of the 8-byte header at
// Header; false for any other byte-order mark.
bool DecodeTiffHeader(const std::uint8_t* Header, bool& LittleEndian, std::int32_t& FirstOffset);

// Loads IFD number Index of the chain that starts at FirstOffset (relative to
// the context's base) into the context's entries, and counts the IFDs of the
// chain into Count. The chain ends at a zero entry count, at the end of the
// stream, and at a next offset that is negative, below 8, past the stream or
// one already visited. False when no IFD was loaded (Index beyond the chain,
// or the chain broken before it); -1 only counts.
bool ReadTiffIfd(std::int32_t Index, std::int32_t FirstOffset, TTiffIfdContext& Context, std::int32_t& Count);

// The value held in the entry: the first SHORT or BYTE value for those types,
// the whole value field for the others; Default when the tag is absent.
std::int32_t GetTiffTagInt(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Default);

// The values of a tag of the IFD in Context (the file's byte order, offsets
// counted from Context.Base). Every read stays inside the stream: values
// that lie past its end read as absent.
//
// Numerator / denominator of the first rational (terms signed for SRATIONAL,
// unsigned for RATIONAL; a zero denominator counts as 1); 0 when absent.
double GetTiffTagRational(const TTiffIfdContext& Context, std::uint16_t Tag);
// Rational number Index; 0 when absent or Index >= count.
double GetTiffTagRationalItem(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Index);
// As GetTiffTagRationalItem, but 0 / 0 (an unknown value, as cameras write
// it) reads as NaN, which the writer writes as 0 / 0 again.
double GetTiffTagRationalValueItem(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Index);
// Value number Index of a SHORT or LONG tag (held in the entry for count 1,
// which answers every index, and for SHORT count 2); 0 for other types, when
// absent, or for an index outside the count.
std::int32_t GetTiffTagItem(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Index);
// Every value of a SHORT or LONG tag; empty when absent. The count is bounded
// by what the stream holds.
std::vector<std::int32_t> GetTiffTagArray(const TTiffIfdContext& Context, std::uint16_t Tag);
// The bytes of the value (count x type size; held in the entry when they are
// four or fewer); empty when absent.
std::vector<std::uint8_t> GetTiffTagBlob(const TTiffIfdContext& Context, std::uint16_t Tag);
// Count <= 4: GetTiffTagInlineText; count >= 1,048,576: empty; otherwise the
// count bytes without their trailing zero bytes; empty when absent.
std::string GetTiffTagString(const TTiffIfdContext& Context, std::uint16_t Tag);
// Count (1 to 4) bytes of the entry's value field in file order, trailing
// zero bytes kept (a longer text is taken from its offset); empty when absent.
std::string GetTiffTagInlineText(const TTiffIfdContext& Context, std::uint16_t Tag);
// Count bytes (held in the entry when four or fewer) as count / 2 UTF-16LE
// characters (a terminating zero character stays); count >= 1,048,576 or
// absent: empty.
std::wstring GetTiffTagWideString(const TTiffIfdContext& Context, std::uint16_t Tag);
