// Mirroring a bitmap left-right or top-bottom, with its alpha channel.
#pragma once

#include <cstdint>

#include "iebitmap.h"

constexpr std::int32_t IEFlipLeftRight = 0;
constexpr std::int32_t IEFlipTopBottom = 1;

// Mirrors Bitmap in place by Direction (IEFlipLeftRight or IEFlipTopBottom);
// the alpha channel, when there is one, is mirrored the same way. Every pixel
// format is mirrored exactly (1-bit rows keep their pixels at the start of the
// row); an empty bitmap or another Direction leaves the bitmap unchanged.
void FlipBitmap(TIEBitmap& Bitmap, std::int32_t Direction);
