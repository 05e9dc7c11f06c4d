/*
 * Maps elapsed time to progress by computing the chosen curve in floating point, then capping and
 * truncating the value.
 */
#include "ietransitionprogress.h"

#include <cmath>

std::int32_t TransitionProgress(std::uint8_t Curve, std::uint32_t Elapsed, std::int32_t Duration,
                                std::int32_t Current) {
  if (Curve > ietcLogarithmic) return Current;
  if (Duration <= 0) return IETransitionFullProgress;
  const long double T = static_cast<long double>(Elapsed) / static_cast<long double>(Duration);
  long double Value = 0;
  switch (Curve) {
    case ietcLinear: Value = T * IETransitionFullProgress; break;
    case ietcExponential: Value = std::exp(5 * T - 2.718L) / 10 * IETransitionFullProgress; break;
    default:
      // ln(10 t) is minus infinity at the start and makes the progress
      // negative until 10 t reaches exp(-2.718).
      if (10 * T <= std::exp(-2.718L)) return 0;
      Value = (std::log(10 * T) + 2.718L) / 5 * IETransitionFullProgress;
      break;
  }
  // Time past the duration, even where the exponential overflows to infinity, is capped here,
  // before a conversion to an integer that could not hold it.
  if (!(Value < IETransitionFullProgress)) return IETransitionFullProgress;
  return static_cast<std::int32_t>(std::trunc(Value));
}
