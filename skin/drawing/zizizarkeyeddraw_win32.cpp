/*
 * Copies a rectangle one to one, leaving out pixels of the key colour. When DirectPixels gives
 * access to both bitmaps and the source area fits, the loop compares and writes the bytes itself;
 * otherwise TransparentBlt does the whole job.
 */
#include <algorithm>
#include <cstdint>
#include <optional>

#include "directpixels.h"
#include "zizizarkeyeddraw.h"

void DrawKeyed(HDC DC, const TRect& Dest, HDC SourceDC, TPoint From, COLORREF Key) {
  const std::int32_t Width = Dest.Right - Dest.Left, Height = Dest.Bottom - Dest.Top;
  // A copy within one bitmap could read what it has just written.
  const std::optional<TDirectPixels> Target = DC != SourceDC ? DirectPixels(DC) : std::nullopt;
  const std::optional<TDirectPixels> Source = DirectPixels(SourceDC);
  // The loop clips only against the target, so the source area must fit: From.X 5 and Width 10
  // need a Drawable.Right of at least 15.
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
  // Clipping moves the source start too: Dest.Left -3 clipped to 0 reads from From.X + 3.
  const std::int32_t SourceX = From.X + Drawn.Left - Dest.Left;
  // GDI may batch calls; pending drawing must reach the bitmaps before their memory is used.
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
