/*
 * Greys a rectangle in place, row by row, after limiting it to the bitmap; the right and bottom
 * bounds are exclusive.
 */
#include "iegrayconvert.h"

#include <algorithm>

void ConvertAreaToGray(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       TObject* Sender, const TIEProgressEvent& OnProgress) {
  if (Bitmap.GetPixelFormat() != ie24RGB) return;
  // A wrong rectangle cannot reach outside the rows.
  X1 = std::max(X1, 0);
  Y1 = std::max(Y1, 0);
  X2 = std::min(X2, Bitmap.GetWidth());
  const std::int32_t LastRow = std::min(Y2, Bitmap.GetHeight()) - 1;
  // Tested after the limits, so an empty, inverted or wholly outside rectangle returns before row
  // access is opened and reports no progress.
  if (X1 >= X2 || Y1 > LastRow) return;
  const long double Rows = (LastRow - Y1) + 0.5L;
  TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
  for (std::int32_t Y = Y1; Y <= LastRow; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    if (Row != nullptr) {
      TIEColorBGR* Pixels = reinterpret_cast<TIEColorBGR*>(Row);
      for (std::int32_t X = X1; X < X2; ++X) {
        // The grey is computed before the pixel is overwritten, because it depends on all three
        // old channels.
        const std::uint8_t Grey = ClampByte(ColorBGRToGray(Pixels[X]));
        Pixels[X] = MakeColorBGR(Grey, Grey, Grey);
      }
    }
    if (OnProgress) OnProgress(Sender, static_cast<std::int32_t>((Y - Y1 + 1) * 100 / Rows));
  }
}
