#include <cstdint>

#include "iebitmap.h"
#include "iebits.h"
#include "ieprocessingkernels.h"

void ApplyExifOrientation(TIEBitmap& Bitmap, std::int32_t Orientation) {
  if (Orientation < 2 || Orientation > 8) return;
  const TIEProcessingKernels& Kernels = ProcessingKernels();
  switch (Orientation) {
    case 2: Kernels.FlipBitmap(Bitmap, true); break;
    case 3:
      Kernels.FlipBitmap(Bitmap, false);
      Kernels.FlipBitmap(Bitmap, true);
      break;
    case 4: Kernels.FlipBitmap(Bitmap, false); break;
    // Stored transposed: row 0 is the left side, column 0 the top.
    case 5:
      Kernels.TurnQuarter(Bitmap, false);
      Kernels.FlipBitmap(Bitmap, true);
      break;
    case 6: Kernels.TurnQuarter(Bitmap, false); break;
    // Stored transversed: row 0 is the right side, column 0 the bottom.
    case 7:
      Kernels.TurnQuarter(Bitmap, true);
      Kernels.FlipBitmap(Bitmap, true);
      break;
    case 8: Kernels.TurnQuarter(Bitmap, true); break;
    default: break;
  }
}
