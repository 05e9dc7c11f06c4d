/*
 * Finds the box around all pixels with non-zero alpha in one pass, searching each row from both
 * ends.
 */
#include "ieopaquebounds.h"

#include <algorithm>

void GetOpaqueBounds(TIEBitmap& Bitmap, TRect& Rect) {
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  Rect = {0, 0, Width - 1, Height - 1};
  if (!Bitmap.HasAlpha()) return;
  // Inverted start values let the first visible pixel set every bound through min and max.
  Rect = {Width, Height, -1, -1};
  TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
  const TIERowAccessScope Access(Alpha, ieraRead);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* Row = Alpha.GetRow(Y);
    if (Row == nullptr) continue;
    const std::uint8_t* End = Row + Width;
    const std::uint8_t* First = std::find_if(Row, End, [](std::uint8_t A) { return A != 0; });
    if (First == End) continue;
    // The backward search cannot fail, since First itself is non-zero. For alphas 0, 0, 7, 9, 0
    // base() is index 4, one past the hit, so Last is 3.
    const std::uint8_t* Last = std::find_if(std::make_reverse_iterator(End), std::make_reverse_iterator(First),
                                            [](std::uint8_t A) { return A != 0; })
                                   .base() -
                               1;
    Rect.Left = std::min(Rect.Left, static_cast<std::int32_t>(First - Row));
    Rect.Right = std::max(Rect.Right, static_cast<std::int32_t>(Last - Row));
    Rect.Top = std::min(Rect.Top, Y);
    Rect.Bottom = Y;
  }
}
