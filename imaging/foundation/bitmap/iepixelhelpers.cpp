/*
 * Converts TColor values and YCbCr samples to the library's colour records and rounds reals to
 * limited integers; TColorToARGB goes through TColorToColorBGR, so both resolve system colours
 * alike.
 */
#include "iepixelhelpers.h"

#include <cmath>

#include "iesaturatingmath.h"

TIEGrayWeights IEGrayWeights = IEDefaultGrayWeights;

TIEColorBGR TColorToColorBGR(TColor Color) {
  const std::uint32_t RGB = static_cast<std::uint32_t>(ColorToRGB(Color));
  // Red is the low byte of the resolved value: 0x0000FF becomes r = 255.
  return MakeColorBGR(static_cast<std::uint8_t>(RGB), static_cast<std::uint8_t>(RGB >> 8),
                      static_cast<std::uint8_t>(RGB >> 16));
}

std::uint32_t TColorToARGB(TColor Color, std::uint8_t Alpha) {
  const TIEColorBGR BGR = TColorToColorBGR(Color);
  return BGR.b | (std::uint32_t{BGR.g} << 8) | (std::uint32_t{BGR.r} << 16) | (std::uint32_t{Alpha} << 24);
}

std::int32_t CeilToInt(long double X) {
  const long double Truncated = std::trunc(X);
  return TruncLimited(X > Truncated ? Truncated + 1 : Truncated);
}

std::int32_t FloorToInt(long double X) {
  // -1.5 truncates to -1, which is greater, so the answer is -2.
  const long double Truncated = std::trunc(X);
  return TruncLimited(X < Truncated ? Truncated - 1 : Truncated);
}

void YCbCrToRGB(TIEColorBGR& Color, std::uint8_t Y, std::uint8_t Cb, std::uint8_t Cr) {
  const long double R = Y + 1.402L * (Cr - 128);
  const long double G = Y - 0.34414L * (Cb - 128) - 0.71414L * (Cr - 128);
  const long double B = Y + 1.772L * (Cb - 128);
  // Blue comes first in the record; limiting matters because Y = Cr = 255 gives R near 433.
  Color = {ClampByte(static_cast<std::int32_t>(B)), ClampByte(static_cast<std::int32_t>(G)),
           ClampByte(static_cast<std::int32_t>(R))};
}
