/*
 * Darkens a soft shadow into a bitmap around an image rectangle. SoftShadowPlane supplies the
 * blurred shape, and the loops walk the part of the rectangle and its margin that lies on the
 * bitmap, darkening the pixels outside the image by the depth found there.
 */
#include <algorithm>

#include "iebackgroundpaint.h"
#include "iecanvaspixels.h"
#include "iesoftshadowplane.h"

void DrawSoftShadowFrame(TBitmap& Bitmap, std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom,
                         std::int32_t) {
  if (Right < Left || Bottom < Top) return;
  const std::unique_ptr<TIEBitmap> Plane =
      SoftShadowPlane(std::int64_t{Right} - Left + 1, std::int64_t{Bottom} - Top + 1);
  // The band reaches the margin beyond the rectangle; the bitmap limits it.
  const auto Limit = [](std::int64_t Value, std::int32_t Size) {
    // Clamping in 64 bits comes before the narrowing; a band wholly off the bitmap ends with First
    // above Last, so the loops do nothing.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(Value, -1, Size));
  };
  const std::int32_t FirstX = Limit(std::int64_t{Left} - IESoftShadowMargin, Bitmap.Width());
  const std::int32_t LastX = Limit(std::int64_t{Right} + IESoftShadowMargin, Bitmap.Width() - 1);
  const std::int32_t FirstY = Limit(std::int64_t{Top} - IESoftShadowMargin, Bitmap.Height());
  const std::int32_t LastY = Limit(std::int64_t{Bottom} + IESoftShadowMargin, Bitmap.Height() - 1);
  TCanvasPixels Pixels(Bitmap.Canvas(), &Bitmap);
  for (std::int32_t Y = std::max(FirstY, 0); Y <= LastY; ++Y) {
    const std::uint8_t* Shadow = Plane->GetRow(static_cast<std::int32_t>(std::int64_t{Y} - Top + IESoftShadowMargin));
    for (std::int32_t X = std::max(FirstX, 0); X <= LastX; ++X) {
      // Column Right and row Bottom fail this test, so they are darkened too.
      if (X >= Left && X < Right && Y >= Top && Y < Bottom) continue;
      const std::uint8_t Depth = Shadow[std::int64_t{X} - Left + IESoftShadowMargin];
      // Depth 0 gives the factor 1, depth 51 gives 0.8 and depth 255 gives 0.
      Pixels.Darken(X, Y, 1 - Depth / 255.0L);
    }
  }
}
