// Colours that the processing tests paint and expect, as the library's BGR
// pixels, and how a failure's message names one.
#pragma once

#include <string>

#include "iepixelhelpers.h"

inline constexpr TIEColorBGR White{255, 255, 255};
inline constexpr TIEColorBGR Black{0, 0, 0};
inline constexpr TIEColorBGR Red{0, 0, 255};

// The colour of palette entries that a quantizer has not written.
inline constexpr TIEColorBGR Unwritten{1, 2, 3};

// A colour in a failure's message.
inline std::string DescribeColour(TIEColorBGR Color) {
  return "(B " + std::to_string(Color.b) + ", G " + std::to_string(Color.g) + ", R " + std::to_string(Color.r) + ")";
}
