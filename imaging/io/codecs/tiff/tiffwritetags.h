// Building the directory entries of a TIFF page being written (always
// little-endian). Values of four bytes or less go into the entry (a single
// SHORT in the low half); longer values are written to the stream at the next
// even position and the entry holds their position. A short write sets Aborting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ieabortflag.h"
#include "ietifftags.h"

class TStream;

// Value x denominator, rounded, with the denominator 1,000,000 divided by 10
// until the product is at most 2,147,483,640, when that fraction reads back as
// Value (as a double); otherwise the fraction of 32-bit terms nearest to Value,
// its own fraction for a value read from one. 0 / 0 when no fraction holds it.
std::int32_t FloatToTiffRational(long double Value, std::int32_t& Denominator);
// For the unsigned RATIONAL type: FloatToTiffRational where that fraction
// reads back as Value (and for a negative value, whose 32 bits are written
// as they are); otherwise the fraction of unsigned 32-bit terms that does.
std::uint32_t FloatToTiffUnsignedRational(long double Value, std::uint32_t& Denominator);

void AddTiffLongTag(TTiffTagList& TagList, std::uint16_t Tag, std::uint32_t Value);
void AddTiffShortTag(TTiffTagList& TagList, std::uint16_t Tag, std::uint16_t Value);
void AddTiffByteTag(TTiffTagList& TagList, std::uint16_t Tag, std::uint8_t Value);
// ASCII, count = length, at most the first four bytes in the entry, no terminator.
void AddTiffInlineAsciiTag(TTiffTagList& TagList, std::uint16_t Tag, const std::string& Text);
// BYTE, count = length (at most four), the bytes in the entry.
void AddTiffInlineByteTag(TTiffTagList& TagList, std::uint16_t Tag, const std::vector<std::uint8_t>& Bytes);
// Nothing for an empty text; 1 to 4 bytes inline; longer: count = length + 1,
// the text and a zero byte written.
void AddTiffAsciiTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, const std::string& Text,
                     TIEAbortFlag& Aborting);
// Nothing for an empty text; BYTE, count = 2 x length + 2: UTF-16LE and a zero character.
void AddTiffWideTextTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, const std::wstring& Text,
                        TIEAbortFlag& Aborting);
void AddTiffRationalTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, std::int32_t Numerator,
                        std::int32_t Denominator, TIEAbortFlag& Aborting);
// Value through FloatToTiffUnsignedRational.
void AddTiffRationalValueTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, long double Value,
                             TIEAbortFlag& Aborting);
// RATIONAL x N, each value through FloatToTiffUnsignedRational.
void AddTiffRationalArrayTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag,
                             const std::vector<long double>& Values, TIEAbortFlag& Aborting);
// SHORT x N: one or two values in the entry (the first in the low half), more written.
void AddTiffShortArrayTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag,
                          const std::vector<std::uint16_t>& Values, TIEAbortFlag& Aborting);
// LONG x N: one value in the entry, more written.
void AddTiffLongArrayTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag,
                         const std::vector<std::uint32_t>& Values, TIEAbortFlag& Aborting);
// Count x type size bytes written (always out of the entry when longer than four bytes).
void AddTiffDataTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, std::uint16_t Type, std::uint32_t Count,
                    const std::uint8_t* Data, TIEAbortFlag& Aborting);
// At the next even position: the entry count, the entries sorted by tag and
// a next-IFD pointer; returns the position of the IFD.
std::int64_t WriteTiffIfd(TStream& Stream, TTiffTagList& TagList, std::uint32_t NextIfd, TIEAbortFlag& Aborting);
