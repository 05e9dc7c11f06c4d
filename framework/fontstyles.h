// Font styles as a set (bit mask).
#pragma once

#include <cstdint>

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::uint8_t;

constexpr TFontStyles FontStyleBit(TFontStyle Style) { return static_cast<TFontStyles>(1u << Style); }
