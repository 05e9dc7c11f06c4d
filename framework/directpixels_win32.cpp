/*
 * Checks step by step whether a device context's bitmap can be written directly, then describes
 * its memory. Each test that fails returns nothing, so the caller has to draw through the platform
 * instead. The result points into the bitmap's own memory and holds no copy, so it is of use only
 * while that bitmap exists.
 */
#include <algorithm>

#include "directpixels.h"

std::optional<TDirectPixels> DirectPixels(HDC DC) {
  if (GetObjectType(DC) != OBJ_MEMDC || GetMapMode(DC) != MM_TEXT || GetGraphicsMode(DC) != GM_COMPATIBLE) {
    return std::nullopt;
  }
  POINT ViewportOrigin, WindowOrigin;
  if (!GetViewportOrgEx(DC, &ViewportOrigin) || !GetWindowOrgEx(DC, &WindowOrigin) || ViewportOrigin.x != 0 ||
      ViewportOrigin.y != 0 || WindowOrigin.x != 0 || WindowOrigin.y != 0) {
    return std::nullopt;
  }
  DIBSECTION Dib;
  // GetObjectW fills a whole DIBSECTION only for a DIB section; another bitmap gives a smaller
  // size and is turned down here.
  if (GetObjectW(GetCurrentObject(DC, OBJ_BITMAP), sizeof Dib, &Dib) != sizeof Dib) return std::nullopt;
  if (Dib.dsBm.bmBits == nullptr || Dib.dsBm.bmBitsPixel != 24 || Dib.dsBmih.biCompression != BI_RGB) {
    return std::nullopt;
  }
  // A clip region of one rectangle (the whole bitmap when none is set) only
  // narrows the drawing; others are left to the platform.
  RECT Clip;
  // An empty clip region is not SIMPLEREGION either, so it also returns nothing.
  if (GetClipBox(DC, &Clip) != SIMPLEREGION) return std::nullopt;
  const std::int32_t Width = Dib.dsBm.bmWidth, Height = Dib.dsBm.bmHeight;
  // Rows are padded to whole 4-byte units: 5 pixels take 120 bits, (120 + 31) / 32 is 4 units, so
  // 16 bytes for 15 used.
  const std::ptrdiff_t RowBytes = ((static_cast<std::ptrdiff_t>(Width) * 24 + 31) / 32) * 4;
  auto* Bits = static_cast<std::uint8_t*>(Dib.dsBm.bmBits);
  // A positive height means the bottom row is stored first, so the top row starts Height - 1 rows
  // into the memory.
  const bool BottomUp = Dib.dsBmih.biHeight > 0;
  const TRect Drawable{std::max<std::int32_t>(Clip.left, 0), std::max<std::int32_t>(Clip.top, 0),
                       std::min<std::int32_t>(Clip.right, Width), std::min<std::int32_t>(Clip.bottom, Height)};
  return TDirectPixels{Dib.dsBmih,
                       Bits,
                       Width,
                       Height,
                       BottomUp ? Bits + (Height - 1) * RowBytes : Bits,
                       BottomUp ? -RowBytes : RowBytes,
                       Drawable};
}
