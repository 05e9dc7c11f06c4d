// Decorative painting around images on screen: drop shadows along an image's
// right and bottom edges, a soft shadow all round it, and two grey texture
// bitmaps. A 24-bit framework bitmap is addressed as rows of B, G, R bytes.
// The trailing Spare arguments are not used.
#pragma once

#include <cstdint>

#include "graphics.h"

// Shadow kinds: a fill with the canvas's brush, darkening of the pixels
// there, or a painted grey gradient.
constexpr std::int32_t IEShadowFill = 1;
constexpr std::int32_t IEShadowDarken = 2;
constexpr std::int32_t IEShadowGradient = 3;

// The strip right of an image, columns X1 .. X2 from row Y1 on; with
// W = X2 - X1 + 1 and H = Y2 - Y1 + 1:
// - IEShadowFill fills (X1, Y1 + W) - (X2, Y2 + 1), right and bottom excluded;
// - IEShadowDarken multiplies column X1 + h (h = 0 .. W - 1) from row Y1 + W to
//   row Y2 - W + h + 3 by exp(-0.1 - l² / 6), l = (W - h) / (W / 3);
// - IEShadowGradient paints rows i = 0 .. H, columns j = j0 .. W, grey
//   max(exp(j / W) / e × 255, exp((H - 3 i) / H) / e × 255 limited to 0 .. 255),
//   j0 growing by one on every row past H - W + 1.
// Bitmap, when given, is the 24-bit bitmap behind Canvas: its pixels change
// through its rows, all others through the canvas. Other kinds, and an empty
// strip, paint nothing.
void DrawRightShadow(TCanvas& Canvas, TBitmap* Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                     std::int32_t Y2, std::int32_t Kind, std::int32_t Spare = 0);
// The same for the strip below an image, rows Y1 .. Y2 from column X1 on,
// rows and columns exchanged, except that a darkened row Y1 + k ends at
// column X2 + k - H + 1.
void DrawBottomShadow(TCanvas& Canvas, TBitmap* Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                      std::int32_t Y2, std::int32_t Kind, std::int32_t Spare = 0);
// Darkens a blurred band up to 5 pixels wide around the image rectangle
// Left, Top, Right, Bottom (inclusive) of a 24-bit bitmap, deepest next to
// the bottom-right corner; pixels of the half-open rectangle (Left, Top) -
// (Right, Bottom) keep their colour. Nothing for an empty rectangle.
void DrawSoftShadowFrame(TBitmap& Bitmap, std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom,
                         std::int32_t Spare = 0);

// Bitmap becomes Width × Height, 24 bits, of horizontal grey stripes that
// repeat every 4 rows: 240, 251, 255, 251.
void PaintStripedBitmap(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height);
// Bitmap becomes Width × Height, 24 bits, of a grey ramp across each row
// (160 at the sides up to 208 in the middle) raised by a grain offset of
// 0 .. 10 that the framework's random generator changes after runs of about
// 100 to Width + 99 pixels.
void PaintGrainBitmap(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height);
