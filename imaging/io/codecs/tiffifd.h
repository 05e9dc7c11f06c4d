// Walking the IFD chain of a TIFF and reading the values held in its entries.
#pragma once

#include <cstdint>

#include "ietifftags.h"

// A chain longer than this is taken as ending there.
constexpr std::int32_t MaxTiffIfdChain = 65536;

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
