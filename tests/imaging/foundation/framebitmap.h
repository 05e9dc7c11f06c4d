// Test helpers for 24-bit framework bitmaps: filling them and reading their
// pixels through their rows.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

#include "graphics.h"
#include "iepixelhelpers.h"

inline TIEColorBGR* FramePixel(TBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  return static_cast<TIEColorBGR*>(Bitmap.ScanLine(Y)) + X;
}

inline TIEColorBGR FramePixelAt(TBitmap& Bitmap, std::int32_t X, std::int32_t Y) { return *FramePixel(Bitmap, X, Y); }

// Bitmap becomes Width × Height, 24 bits, each pixel the colour Paint gives it.
inline void PaintFrameBitmap(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height,
                             const std::function<TIEColorBGR(std::int32_t X, std::int32_t Y)>& Paint) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Width, Height);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) *FramePixel(Bitmap, X, Y) = Paint(X, Y);
  }
}

inline void FillFrameBitmap(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TIEColorBGR Color) {
  PaintFrameBitmap(Bitmap, Width, Height, [Color](std::int32_t, std::int32_t) { return Color; });
}

constexpr TIEColorBGR Grey(std::uint8_t Level) { return TIEColorBGR{Level, Level, Level}; }

inline void PrintTo(const TIEColorBGR& Color, std::ostream* Out) {
  *Out << "(r " << int{Color.r} << ", g " << int{Color.g} << ", b " << int{Color.b} << ")";
}
