// Pixel access to a canvas that reads and writes the rows of the 24-bit
// bitmap behind it directly where that bitmap has the pixel, and goes
// through the canvas for every other one.
#pragma once

#include <cstdint>

#include "graphics.h"
#include "iepixelhelpers.h"

class TCanvasPixels {
 public:
  // Bitmap may be null, or of another format: then every pixel goes through
  // the canvas. Both must stay as they are while this object is used.
  TCanvasPixels(TCanvas& Canvas, TBitmap* Bitmap);

  TIEColorBGR Get(std::int32_t X, std::int32_t Y) const;
  void Set(std::int32_t X, std::int32_t Y, TIEColorBGR Color);
  // Each channel becomes Trunc(channel × Factor); Factor lies in 0 .. 1.
  void Darken(std::int32_t X, std::int32_t Y, long double Factor);

 private:
  // The pixel's bytes in the bitmap's rows, or null.
  TIEColorBGR* InBitmap(std::int32_t X, std::int32_t Y) const;

  TCanvas& FCanvas;
  std::uint8_t* FTopRow = nullptr;
  std::ptrdiff_t FRowStep = 0;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
};
