#include <cstdint>

#include "iebitmap.h"
#include "iebits.h"
#include "ieflip.h"
#include "ierotateshear.h"

namespace {

// Positive turns are counter-clockwise. The alpha channel follows the picture:
// the flips mirror it themselves, the turns leave it to their caller.
void Turn(TIEBitmap& Bitmap, double Angle) {
  RotateShear(Bitmap, false, TIEColorBGR{0, 0, 0}, Angle);
  if (Bitmap.HasAlpha()) RotateShear8(*Bitmap.GetAlphaBitmap(), false, 0, Angle);
}

}  // namespace

void ApplyExifOrientation(TIEBitmap& Bitmap, std::int32_t Orientation) {
  switch (Orientation) {
    case 2: FlipBitmap(Bitmap, IEFlipLeftRight); break;
    case 3:
      FlipBitmap(Bitmap, IEFlipTopBottom);
      FlipBitmap(Bitmap, IEFlipLeftRight);
      break;
    case 4: FlipBitmap(Bitmap, IEFlipTopBottom); break;
    // Stored transposed: row 0 is the left side, column 0 the top.
    case 5:
      Turn(Bitmap, -90);
      FlipBitmap(Bitmap, IEFlipLeftRight);
      break;
    case 6: Turn(Bitmap, -90); break;
    // Stored transversed: row 0 is the right side, column 0 the bottom.
    case 7:
      Turn(Bitmap, 90);
      FlipBitmap(Bitmap, IEFlipLeftRight);
      break;
    case 8: Turn(Bitmap, 90); break;
    default: break;
  }
}
