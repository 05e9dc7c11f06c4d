// Stretching skin bitmaps over rectangles: three parts along a bar, nine
// parts (fixed corners, stretched edges and centre) over an area. Rectangles
// include their left and top edges and exclude their right and bottom ones.
// An empty bitmap, or a rectangle too small for a part, draws nothing of it.
#pragma once

#include <optional>

#include "color.h"
#include "types.h"

class TBitmap;
class TCanvas;

// The transparent colour of skin bitmaps drawn with one.
constexpr TColor SkinTransparentColor = 0xFF00FF;
// The transparent colour of a drawing; none draws opaque.
using TSkinKey = std::optional<TColor>;

// Draws the area From of Source (as far as it lies inside it) into Dest,
// stretched when the sizes differ, leaving out the pixels of colour Key
// (after stretching).
void DrawPart(TCanvas& Canvas, const TRect& Dest, TBitmap& Source, TRect From, TSkinKey Key);

// The bitmap holds three parts of width W div 3 side by side: left end,
// middle and right end. They are drawn H high from Rect's top-left corner:
// the ends at the rectangle's ends and the middle stretched between them, or
// only the left end, cut to the rectangle's width, when the rectangle is
// narrower than one part. The transparent colour is that of the bitmap's
// top-left pixel when CornerKey is true, else SkinTransparentColor.
void DrawThreeSliceH(TBitmap& Bitmap, TCanvas& Canvas, const TRect& Rect, bool CornerKey);
// The bitmap holds three parts of height H div 3 stacked: top end, middle and
// bottom end, stretched opaque across the rectangle's width: the top end
// (cut to the rectangle's height when that is lower), and when the rectangle
// is as high as one part, the bottom end at its bottom and the middle
// stretched between. Nothing is drawn when the rectangle's left is below 0.
void DrawThreeSliceV(TBitmap& Bitmap, TCanvas& Canvas, const TRect& Rect);
// The bitmap is a 3 x 3 grid of corners, edges and a centre, split at half
// its width and height. The corners keep their size (cut where the
// rectangle's halves are smaller) and sit at the canvas's left and top edges
// and the rectangle's right and bottom edges; the edges and the centre are
// stretched between them and drawn with SkinTransparentColor transparent,
// the corners too when Transparent is true. Rectangles that leave no room for
// the bottom corners or the right column end the drawing early.
void DrawNineSlice(TBitmap& Bitmap, TCanvas& Canvas, const TRect& Rect, bool Transparent);
