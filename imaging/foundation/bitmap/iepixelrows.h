// Readers of whole pixel rows: the Width pixels of a row of one pixel format as
// values of one kind (colours, grey levels, 16-bit words, floats). A reader is
// chosen once per image and then called for every row, so that no per-pixel
// format test is needed.
#pragma once

#include <array>
#include <cstdint>

#include "iebitmap.h"
#include "iepixelhelpers.h"

// Palette: the 256 entries of an ie8p image (other formats ignore it).
template <typename T>
using TIERowReader = void (*)(const std::uint8_t* Row, std::int32_t Width, const TIEColorBGR* Palette, T* Out);

// The colour of every pixel, for every format but ieNoFormat (nullptr then):
// set bits white, grey levels in all three channels (the high byte of a word,
// Trunc(value × 255) of a float), CMYK and CIELab converted, ieRGB48 the high
// byte of each word, ieRGB32 the first three bytes.
TIERowReader<TIEColorBGR> IEColorRowReader(TIEBitmapPixelFormat Format);
// The 8-bit grey level of every pixel, for every format but ieNoFormat: the
// level itself for the one-channel formats (0 or 255 for bits), the weighted
// grey of the colour (IEGrayWeights) for the others.
TIERowReader<std::uint8_t> IEGrey8RowReader(TIEBitmapPixelFormat Format);
// The 16-bit grey level: ie1g, ie8p, ie8g, ie24RGB, ie32f, ieRGB48; nullptr for the others.
TIERowReader<std::uint16_t> IEGrey16RowReader(TIEBitmapPixelFormat Format);
// The grey level 0.0 .. 1.0: ie1g, ie8p, ie8g, ieGray16, ie24RGB, ieRGB48; nullptr for the others.
TIERowReader<float> IEGreyFloatRowReader(TIEBitmapPixelFormat Format);
// Three 16-bit words, red first: ie1g, ie8p, ie8g, ieGray16, ie24RGB, ie32f; nullptr for the others.
TIERowReader<TIEColorRGB48> IERGB48RowReader(TIEBitmapPixelFormat Format);

// A bitmap's palette as 256 entries, black beyond its own palette length, so
// that any index byte of a row finds an entry.
std::array<TIEColorBGR, 256> IEPaletteOf(TIEBaseBitmap& Bitmap);

// Trunc(Value × Max) for a float level; values from 1.0 up give Max, negative
// values and NaN give 0.
std::int32_t IEFloatToLevel(float Value, std::int32_t Max);

// Writes the Width pixels of a 1-bit row from BitOf(X) (true for white), in
// whole bytes, most significant bit first; the bits after Width are cleared.
template <typename TBitOf>
void IEPackRowBits(std::uint8_t* Out, std::int32_t Width, TBitOf BitOf) {
  for (std::int32_t Byte = 0; Byte * 8 < Width; ++Byte) {
    std::uint8_t Bits = 0;
    for (std::int32_t X = Byte * 8; X < Width && X < Byte * 8 + 8; ++X) {
      if (BitOf(X)) Bits |= static_cast<std::uint8_t>(0x80u >> (X & 7));
    }
    Out[Byte] = Bits;
  }
}
