/*
 * Fills Values in two passes, first with raw curve samples and then with their scaled levels,
 * because the scale depends on the largest sample.
 */
#include "iebellcurve.h"

#include <algorithm>
#include <cmath>

#include "exceptions.h"
#include "iepi.h"

void BellCurveTable(std::int32_t Count, double Low, double High, double Sigma, double* Values, std::int32_t) {
  if (Count <= 0) return;
  // Written as a negation so that a NaN is refused too.
  if (!(Sigma > 0)) throw Exception("A bell curve needs a positive deviation");
  const long double Deviation = Sigma;
  const long double Scale = Deviation * std::sqrt(2 * Pi);
  for (std::int32_t I = 0; I < Count; ++I) {
    // A Count of 4 gives T = -1, -0.5, 0 and 0.5.
    const long double T = 2.0L * I / Count - 1;
    Values[I] = static_cast<double>(std::exp(-0.5L * Deviation * Deviation * T * T) / Scale);
  }
  // The curve's top: its middle, or the sample nearest to it.
  const long double Top = *std::max_element(Values, Values + Count);
  if (!(Top > 0)) throw Exception("The bell curve vanishes at every sample");
  for (std::int32_t I = 0; I < Count; ++I) {
    Values[I] = static_cast<double>(Values[I] / Top * (static_cast<long double>(High) - Low) + Low);
  }
}
