/*
 * Answers the size of the owner's framework bitmap, or 0 x 0 without one.
 */
#include "graphics.h"
#include "imagingio.h"
#include "ioparams.h"

TSize TIOParamsVals::OwnerTBitmapSize(TImagingIO& Owner) {
  const TBitmap* Bitmap = Owner.GetTBitmap();
  if (Bitmap == nullptr) return {0, 0};
  return {Bitmap->Width(), Bitmap->Height()};
}
