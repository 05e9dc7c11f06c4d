#include "ierotateangle.h"

#include <cmath>

#include "exceptions.h"
#include "iebitmap.h"

bool IsRightAngleMultiple(double Angle) {
  if (Angle != std::trunc(Angle)) return false;  // NaN too
  // The remainder is exact, so this also holds for integers beyond 64 bits;
  // infinity leaves NaN, which is not 0.
  return std::fmod(Angle, 90.0) == 0;
}

void RequireFiniteAngle(double Angle) {
  if (!std::isfinite(Angle)) throw Exception("Invalid rotation angle");
}

bool HasNoPixels(const TIEBitmap& Bitmap) { return Bitmap.GetWidth() < 1 || Bitmap.GetHeight() < 1; }
