// The kernels are computed in extended precision and handed back as doubles,
// as the filter table holds them.
#include <cmath>

#include "resampletranscript.h"

namespace transcript {

namespace {

constexpr long double Pi = 3.14159265358979323851L;

long double Sinc(long double X) {
  // At zero the quotient would be 0 / 0, so its limit is returned.
  if (X == 0) return 1;
  return std::sin(Pi * X) / (Pi * X);
}

}  // namespace

double FilterKernel(TResampleFilter Filter, double X) {
  const long double A = std::fabs(static_cast<long double>(X));
  const long double S = static_cast<long double>(X) * X;
  switch (Filter) {
    case rfTriangle: return static_cast<double>(A < 1 ? 1 - A : 0);
    case rfHermite: return static_cast<double>(A < 1 ? (2 * A - 3) * S + 1 : 0);
    // The two pieces meet at A = 0.5, where both give 0.5.
    case rfBell:
      if (A < 0.5L) return static_cast<double>(0.75L - S);
      if (A < 1.5L) return static_cast<double>(0.5L * ((A - 1.5L) * (A - 1.5L)));
      return 0;
    case rfBSpline:
      if (A < 1) return static_cast<double>(A * A * A / 2 - S + 2.0L / 3.0L);
      if (A < 2) return static_cast<double>((2 - A) * (2 - A) * (2 - A) / 6);
      return 0;
    // The product dips below zero, to about -0.135 at X = 1.5, so weights can be negative.
    case rfLanczos3: return static_cast<double>(A < 3 ? Sinc(X) * Sinc(X / 3.0L) : 0);
    case rfMitchell:
      if (A < 1) return static_cast<double>((7 * A * A * A - 12 * S + 16.0L / 3.0L) / 6);
      if (A < 2) return static_cast<double>((-7.0L / 3.0L * (A * A * A) + 12 * S - 20 * A + 32.0L / 3.0L) / 6);
      return 0;
    // Only one end is included, so a position midway between two pixels picks just one of them.
    case rfNearest: return X > -0.5 && X <= 0.5 ? 1 : 0;
    case rfLinear:
      if (X >= -1 && X < 0) return static_cast<double>(X + 1.0L);
      if (X >= 0 && X < 1) return static_cast<double>(1.0L - X);
      return 0;
    default: return 0;
  }
}

// BuildContributors looks no further than this distance, so it must cover every X where the kernel
// is not zero. For rfNearest it is wider than needed, and the extra zero weights are dropped
// there.
double FilterSupport(TResampleFilter Filter) {
  switch (Filter) {
    case rfBell: return 1.5;
    case rfBSpline:
    case rfMitchell: return 2.0;
    case rfLanczos3: return 3.0;
    default: return 1.0;
  }
}

}  // namespace transcript
