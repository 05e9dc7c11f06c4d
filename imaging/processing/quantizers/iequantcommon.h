// What the colour quantizers share: the accepted palette sizes and the reading
// of the source image.
#pragma once

#include <cstdint>
#include <span>

#include "iebitmap.h"

// The largest palette a quantizer builds. The library asks for 1024 at most
// (colour reduction); the limit keeps the neural net's memory and work small
// and its radius arithmetic well inside 32 bits.
constexpr std::int32_t IEQuantizerMaxColors = 4096;

// Raises Exception unless NumColors lies in 1 .. IEQuantizerMaxColors and
// Palette has room for NumColors entries.
void CheckQuantizerArguments(std::span<const TIEColorBGR> Palette, std::int32_t NumColors);

// Raises Exception unless Bitmap is ie24RGB: the box split and the neural net
// read three bytes per pixel.
void CheckTrueColorSource(TIEBitmap& Bitmap);

// Row Row of Bitmap; raises EOutOfMemory when its storage cannot provide it.
const std::uint8_t* QuantizerSourceRow(TIEBitmap& Bitmap, std::int32_t Row);
