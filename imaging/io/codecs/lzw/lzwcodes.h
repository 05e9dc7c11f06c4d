// The code space that the LZW coders of GIF and TIFF share: codes of at most
// 12 bits, and in TIFF strips two codes after the 256 single bytes.
#pragma once

#include <cstdint>

inline constexpr std::int32_t LzwMaxCodeWidth = 12;
// The codes that the widest codes name.
inline constexpr std::int32_t LzwCodeCount = 1 << LzwMaxCodeWidth;

inline constexpr std::int32_t TiffLzwClearCode = 256;
inline constexpr std::int32_t TiffLzwEndCode = 257;
// The first code of a string that the table adds.
inline constexpr std::int32_t TiffLzwFirstFree = 258;
