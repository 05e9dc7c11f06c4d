// The one gate that every allocation sized from file content or caller data
// passes: sizes beyond these limits are refused before anything is allocated.
#pragma once

#include <cstdint>

// Longest side of an image, in pixels.
constexpr std::int32_t IEMaxImageSide = 1 << 22;
// Largest pixel block of one image, in bytes.
constexpr std::int64_t IEMaxImageBytes = std::int64_t{1} << 36;

// Bytes per row of Width pixels of BitCount bits padded to AlignmentBits, or 0
// when the row would not fit in 31 bits (or the arguments make no row).
std::int32_t IERowLengthOrZero(std::int32_t Width, std::int32_t BitCount, std::int32_t AlignmentBits);

// Whether an image of that size and depth may be allocated.
bool IEImageSizeAllowed(std::int32_t Width, std::int32_t Height, std::int32_t BitCount, std::int32_t AlignmentBits);
