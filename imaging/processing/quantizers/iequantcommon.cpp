/*
 * Argument, format and row checks that throw, so the quantizer code behind them can rely on a
 * usable palette size, 24-bit pixels and a non-null row.
 */
#include "iequantcommon.h"

#include "exceptions.h"
#include "numtext.h"

void CheckQuantizerArguments(std::span<const TIEColorBGR> Palette, std::int32_t NumColors) {
  if (NumColors < 1 || NumColors > IEQuantizerMaxColors) {
    throw Exception("Invalid number of colours " + IntToStr(NumColors));
  }
  // NumColors is at least 1 here, so the cast cannot wrap a negative number.
  if (Palette.size() < static_cast<std::size_t>(NumColors)) {
    throw Exception("The palette has no room for " + IntToStr(NumColors) + " colours");
  }
}

void CheckTrueColorSource(TIEBitmap& Bitmap) {
  if (Bitmap.GetPixelFormat() != ie24RGB) throw Exception("The image to quantize is not 24-bit");
}

const std::uint8_t* QuantizerSourceRow(TIEBitmap& Bitmap, std::int32_t Row) {
  const std::uint8_t* Pixels = Bitmap.GetRow(Row);
  if (Pixels == nullptr) throw EOutOfMemory("Out of memory");
  return Pixels;
}
