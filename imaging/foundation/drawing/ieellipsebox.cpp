/*
 * Moves the edges of a box apart, one axis at a time, until half the pen fits; each step tests the
 * edges as the steps before left them, so their order matters.
 */
#include "ieellipsebox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t ToInt32(std::int64_t Value) {
  return static_cast<std::int32_t>(Value < Int32Min ? Int32Min : Value > Int32Max ? Int32Max : Value);
}

}  // namespace

TRect EllipseBoxForPen(const TRect& Box, float PenWidth) {
  if (PenWidth == 1.0F) return Box;
  // Every step works in 64 bits so that no edge near the 32-bit limits wraps.
  const long double Half = std::nearbyint(static_cast<long double>(PenWidth) / 2);
  const long double Limit = static_cast<long double>(Int32Max);
  // A NaN width counts as 0, and the clamp keeps the cast within range for infinite or huge
  // widths.
  const std::int64_t E = std::isnan(Half) ? 0 : static_cast<std::int64_t>(std::clamp(Half, -Limit, Limit));
  std::int64_t L = Box.Left, T = Box.Top, R = Box.Right, B = Box.Bottom;
  if (L > R) L += E;
  // With Left 10, Right 12 and a pen of 10, E is 5: Right becomes 15 here, then Left becomes 5
  // below, centred on the old Left.
  if (R >= L && E >= R - L - 1) R = L + E;
  if (L > R && E >= L - R - 1) R = L - E;
  if (T > B) T += E;
  if (B >= T && E >= B - T - 1) B = T + E;
  if (T > B && E >= T - B - 1) B = T - E;
  if (L == R - E) L -= E;
  if (T == B - E) T -= E;
  if (L == R) {
    L -= E + 1;
    R -= E + 1;
  }
  if (T == B) {
    T -= E + 1;
    B -= E + 1;
  }
  if (L > R) {
    L -= E;
    R -= E - 1;
  }
  return TRect{ToInt32(L), ToInt32(T), ToInt32(R), ToInt32(B)};
}
