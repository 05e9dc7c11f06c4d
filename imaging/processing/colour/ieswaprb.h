// Exchange of the red and blue samples of pixel runs and palettes, for
// formats that store R, G, B where the library keeps B, G, R.
#pragma once

#include <cstdint>
#include <span>

#include "iepixelhelpers.h"

// Copies Count 3-byte pixels from Source to Dest, exchanging bytes 0 and 2.
void CopySwapRB(std::uint8_t* Dest, const std::uint8_t* Source, std::int32_t Count);
// Exchanges bytes 0 and 2 of Count 3-byte pixels in place.
void SwapRB(std::uint8_t* Data, std::int32_t Count);
// Exchanges the 16-bit words 0 and 2 of Count 6-byte pixels in place.
void SwapRB48(std::uint8_t* Data, std::int32_t Count);
// Exchanges blue and red of the first Count entries (at most the palette's size).
void SwapPaletteRB(std::span<TIEColorBGR> Palette, std::int32_t Count);
