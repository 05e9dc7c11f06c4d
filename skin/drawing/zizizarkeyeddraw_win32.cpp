#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "zizizarkeyeddraw.h"

namespace {

// The pixels of a 24-bit DIB section selected into a memory DC whose logical
// coordinates are its pixels, and the rectangle that drawing may touch.
struct TDirectPixels {
  std::uint8_t* FirstRow;
  // Bytes from one row to the next below it; negative for bottom-up DIBs.
  std::ptrdiff_t RowStep;
  TRect Drawable;

  std::uint8_t* Pixel(std::int32_t X, std::int32_t Y) const {
    return FirstRow + static_cast<std::ptrdiff_t>(Y) * RowStep + static_cast<std::ptrdiff_t>(X) * 3;
  }
};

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
  if (GetObjectW(GetCurrentObject(DC, OBJ_BITMAP), sizeof Dib, &Dib) != sizeof Dib) return std::nullopt;
  if (Dib.dsBm.bmBits == nullptr || Dib.dsBm.bmBitsPixel != 24 || Dib.dsBmih.biCompression != BI_RGB) {
    return std::nullopt;
  }
  // A clip region of one rectangle (the whole bitmap when none is set) only
  // narrows the drawing; others are left to the platform.
  RECT Clip;
  if (GetClipBox(DC, &Clip) != SIMPLEREGION) return std::nullopt;
  const std::int32_t Width = Dib.dsBm.bmWidth, Height = Dib.dsBm.bmHeight;
  const std::ptrdiff_t RowBytes = ((static_cast<std::ptrdiff_t>(Width) * 24 + 31) / 32) * 4;
  auto* Bits = static_cast<std::uint8_t*>(Dib.dsBm.bmBits);
  const bool BottomUp = Dib.dsBmih.biHeight > 0;
  const TRect Drawable{std::max<std::int32_t>(Clip.left, 0), std::max<std::int32_t>(Clip.top, 0),
                       std::min<std::int32_t>(Clip.right, Width), std::min<std::int32_t>(Clip.bottom, Height)};
  return TDirectPixels{BottomUp ? Bits + (Height - 1) * RowBytes : Bits, BottomUp ? -RowBytes : RowBytes, Drawable};
}

}  // namespace

void DrawKeyed(HDC DC, const TRect& Dest, HDC SourceDC, TPoint From, COLORREF Key) {
  const std::int32_t Width = Dest.Right - Dest.Left, Height = Dest.Bottom - Dest.Top;
  // A copy within one bitmap could read what it has just written.
  const std::optional<TDirectPixels> Target = DC != SourceDC ? DirectPixels(DC) : std::nullopt;
  const std::optional<TDirectPixels> Source = DirectPixels(SourceDC);
  const bool SourceInside = Source && From.X >= 0 && From.Y >= 0 && From.X + Width <= Source->Drawable.Right &&
                            From.Y + Height <= Source->Drawable.Bottom;
  if (!Target || !SourceInside) {
    TransparentBlt(DC, Dest.Left, Dest.Top, Width, Height, SourceDC, From.X, From.Y, Width, Height, Key);
    return;
  }
  const TRect Drawn{std::max(Dest.Left, Target->Drawable.Left), std::max(Dest.Top, Target->Drawable.Top),
                    std::min(Dest.Right, Target->Drawable.Right), std::min(Dest.Bottom, Target->Drawable.Bottom)};
  if (Drawn.Left >= Drawn.Right || Drawn.Top >= Drawn.Bottom) return;
  const std::uint8_t KeyBlue = GetBValue(Key), KeyGreen = GetGValue(Key), KeyRed = GetRValue(Key);
  const std::int32_t SourceX = From.X + Drawn.Left - Dest.Left;
  GdiFlush();
  for (std::int32_t Y = Drawn.Top; Y < Drawn.Bottom; ++Y) {
    const std::uint8_t* Read = Source->Pixel(SourceX, From.Y + Y - Dest.Top);
    std::uint8_t* Write = Target->Pixel(Drawn.Left, Y);
    for (std::int32_t X = Drawn.Left; X < Drawn.Right; ++X, Read += 3, Write += 3) {
      if (Read[0] == KeyBlue && Read[1] == KeyGreen && Read[2] == KeyRed) continue;
      Write[0] = Read[0];
      Write[1] = Read[1];
      Write[2] = Read[2];
    }
  }
}
