/*
 * Reads and writes single pixels, either in the bitmap's memory or through the canvas. The
 * constructor takes the top row's address and the row step once; with no usable bitmap the size
 * stays 0, so InBitmap answers null for every position. Get and Set ask InBitmap first and turn to
 * the canvas on null, and Darken is a Get followed by a Set.
 */
#include "iecanvaspixels.h"

TCanvasPixels::TCanvasPixels(TCanvas& Canvas, TBitmap* Bitmap) : FCanvas(Canvas) {
  if (Bitmap == nullptr || Bitmap->PixelFormat() != pf24bit || Bitmap->Width() <= 0 || Bitmap->Height() <= 0) return;
  // Rows lie bottom-up at one fixed distance; asking for each row would
  // flush the system's drawing queue every time.
  FTopRow = static_cast<std::uint8_t*>(Bitmap->ScanLine(0));
  // A single row has no second one to measure from; step 0 suffices, as InBitmap then lets only Y
  // = 0 through.
  FRowStep = Bitmap->Height() > 1 ? static_cast<std::uint8_t*>(Bitmap->ScanLine(1)) - FTopRow : 0;
  FWidth = Bitmap->Width();
  FHeight = Bitmap->Height();
}

TIEColorBGR* TCanvasPixels::InBitmap(std::int32_t X, std::int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return nullptr;
  return reinterpret_cast<TIEColorBGR*>(FTopRow + Y * FRowStep + static_cast<std::ptrdiff_t>(X) * 3);
}

TIEColorBGR TCanvasPixels::Get(std::int32_t X, std::int32_t Y) const {
  if (const TIEColorBGR* Pixel = InBitmap(X, Y)) return *Pixel;
  return TColorToColorBGR(FCanvas.Pixels(X, Y));
}

void TCanvasPixels::Set(std::int32_t X, std::int32_t Y, TIEColorBGR Color) {
  if (TIEColorBGR* Pixel = InBitmap(X, Y)) {
    *Pixel = Color;
  } else {
    FCanvas.SetPixels(X, Y, ColorBGRToTColor(Color));
  }
}

void TCanvasPixels::Darken(std::int32_t X, std::int32_t Y, long double Factor) {
  const auto Scaled = [Factor](std::uint8_t Channel) { return static_cast<std::uint8_t>(Channel * Factor); };
  const TIEColorBGR Color = Get(X, Y);
  Set(X, Y, TIEColorBGR{Scaled(Color.b), Scaled(Color.g), Scaled(Color.r)});
}
