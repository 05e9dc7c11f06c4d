#include <algorithm>
#include <cmath>

#include "iebackgroundpaint.h"
#include "iecanvaspixels.h"

namespace {

constexpr long double E = 2.71828182845904523536L;

// A shadow strip seen along the image's edge: Across counts from the edge
// outwards over Breadth pixels, Along runs beside the edge over Length
// pixels from the image's corner. The right strip's Across is x, the bottom
// strip's y.
struct TStrip {
  std::int32_t X1;
  std::int32_t Y1;
  std::int32_t Breadth;
  std::int32_t Length;
  bool AcrossIsX;
  // How far past the slanting end a darkened line reaches.
  std::int32_t DarkenReach;

  std::int32_t X(std::int32_t Across, std::int32_t Along) const { return X1 + (AcrossIsX ? Across : Along); }
  std::int32_t Y(std::int32_t Across, std::int32_t Along) const { return Y1 + (AcrossIsX ? Along : Across); }
};

std::uint8_t GradientGrey(long double Exponent) {
  const long double Level = std::trunc(std::exp(Exponent) / E * 255);
  return static_cast<std::uint8_t>(std::clamp(Level, 0.0L, 255.0L));
}

void FillStrip(TCanvas& Canvas, const TStrip& Strip) {
  // The corners: Breadth along from the corner, and one short across.
  const std::int32_t Left = Strip.X(0, Strip.Breadth);
  const std::int32_t Top = Strip.Y(0, Strip.Breadth);
  const std::int32_t Right = Strip.X(Strip.Breadth - 1, Strip.Length);
  const std::int32_t Bottom = Strip.Y(Strip.Breadth - 1, Strip.Length);
  Canvas.FillRect(TRect{Left, Top, Right, Bottom});
}

void DarkenStrip(TCanvasPixels& Pixels, const TStrip& Strip) {
  const long double Third = Strip.Breadth / 3.0L;
  for (std::int32_t Across = 0; Across < Strip.Breadth; ++Across) {
    const long double L = (Strip.Breadth - Across) / Third;
    const long double Factor = std::exp(-0.1L - L * L / 6);
    const std::int32_t Last = Strip.Length - Strip.Breadth + Across + Strip.DarkenReach;
    for (std::int32_t Along = Strip.Breadth; Along <= Last; ++Along) {
      Pixels.Darken(Strip.X(Across, Along), Strip.Y(Across, Along), Factor);
    }
  }
}

void PaintGradientStrip(TCanvasPixels& Pixels, const TStrip& Strip) {
  const long double Length = Strip.Length;
  const long double Breadth = Strip.Breadth;
  for (std::int32_t Along = 0; Along <= Strip.Length; ++Along) {
    const std::uint8_t Floor = GradientGrey((Length - 3.0L * Along) / Length);
    // The far end is cut at 45 degrees.
    const std::int32_t First = std::max(0, Along - (Strip.Length - Strip.Breadth + 1));
    for (std::int32_t Across = First; Across <= Strip.Breadth; ++Across) {
      const std::uint8_t Grey = std::max(GradientGrey(Across / Breadth), Floor);
      Pixels.Set(Strip.X(Across, Along), Strip.Y(Across, Along), TIEColorBGR{Grey, Grey, Grey});
    }
  }
}

void DrawStrip(TCanvas& Canvas, TBitmap* Bitmap, const TStrip& Strip, std::int32_t Kind) {
  if (Strip.Breadth <= 0 || Strip.Length <= 0) return;
  if (Kind == IEShadowFill) {
    FillStrip(Canvas, Strip);
    return;
  }
  if (Kind != IEShadowDarken && Kind != IEShadowGradient) return;
  TCanvasPixels Pixels(Canvas, Bitmap);
  if (Kind == IEShadowDarken) {
    DarkenStrip(Pixels, Strip);
  } else {
    PaintGradientStrip(Pixels, Strip);
  }
}

}  // namespace

void DrawRightShadow(TCanvas& Canvas, TBitmap* Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                     std::int32_t Y2, std::int32_t Kind, std::int32_t) {
  DrawStrip(Canvas, Bitmap, TStrip{X1, Y1, X2 - X1 + 1, Y2 - Y1 + 1, true, 2}, Kind);
}

void DrawBottomShadow(TCanvas& Canvas, TBitmap* Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                      std::int32_t Y2, std::int32_t Kind, std::int32_t) {
  DrawStrip(Canvas, Bitmap, TStrip{X1, Y1, Y2 - Y1 + 1, X2 - X1 + 1, false, 0}, Kind);
}
