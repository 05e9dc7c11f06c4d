/*
 * Turns and mirrors a bitmap so that it stands upright for its EXIF orientation, and gives the
 * orientation that undoes another. The cases are built from two kernels, a flip and a quarter
 * turn; upright and unknown values leave the bitmap as it is.
 */
#include <cstdint>

#include "iebitmap.h"
#include "iebits.h"
#include "ieprocessingkernels.h"

void ApplyExifOrientation(TIEBitmap& Bitmap, std::int32_t Orientation) {
  if (Orientation < IEOrientationTopRight || Orientation > IEOrientationLeftBottom) return;
  const TIEProcessingKernels& Kernels = ProcessingKernels();
  switch (Orientation) {
    case IEOrientationTopRight: Kernels.FlipBitmap(Bitmap, true); break;
    case IEOrientationBottomRight:
      Kernels.FlipBitmap(Bitmap, false);
      Kernels.FlipBitmap(Bitmap, true);
      break;
    case IEOrientationBottomLeft: Kernels.FlipBitmap(Bitmap, false); break;
    // Stored transposed: row 0 is the left side, column 0 the top.
    case IEOrientationLeftTop:
      Kernels.TurnQuarter(Bitmap, false);
      Kernels.FlipBitmap(Bitmap, true);
      break;
    case IEOrientationRightTop: Kernels.TurnQuarter(Bitmap, false); break;
    // Stored transversed: row 0 is the right side, column 0 the bottom.
    case IEOrientationRightBottom:
      Kernels.TurnQuarter(Bitmap, true);
      Kernels.FlipBitmap(Bitmap, true);
      break;
    case IEOrientationLeftBottom: Kernels.TurnQuarter(Bitmap, true); break;
    default: break;
  }
}

// Only the two quarter turns trade places, since each undoes the other; the mirrorings, the half
// turn and the two transposed cases are their own inverses.
std::int32_t InverseExifOrientation(std::int32_t Orientation) {
  switch (Orientation) {
    case IEOrientationRightTop: return IEOrientationLeftBottom;
    case IEOrientationLeftBottom: return IEOrientationRightTop;
    default: return Orientation;
  }
}
