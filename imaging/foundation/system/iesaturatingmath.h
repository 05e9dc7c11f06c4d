// Trunc and Round (halves to even) of extended values into integers limited
// to the integer's range, NaN giving 0: geometry and levels computed from a
// caller's rectangles or a file's samples may lie far outside any image, and
// an out-of-range conversion must not be undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline std::int64_t TruncToInt64(long double X) {
  if (std::isnan(X)) return 0;
  if (X >= 9223372036854775808.0L) return std::numeric_limits<std::int64_t>::max();
  if (X <= -9223372036854775808.0L) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(X);
}

inline std::int64_t RoundToInt64(long double X) { return TruncToInt64(std::nearbyint(X)); }

// Value limited to Low .. High (Low wins when the range is empty).
inline std::int32_t LimitToInt32(std::int64_t Value, std::int32_t Low, std::int32_t High) {
  if (Value >= High) Value = High;
  if (Value <= Low) Value = Low;
  return static_cast<std::int32_t>(Value);
}

inline std::int32_t TruncLimited(long double X, std::int32_t Low = std::numeric_limits<std::int32_t>::min(),
                                 std::int32_t High = std::numeric_limits<std::int32_t>::max()) {
  return LimitToInt32(TruncToInt64(X), Low, High);
}

inline std::int32_t RoundLimited(long double X, std::int32_t Low = std::numeric_limits<std::int32_t>::min(),
                                 std::int32_t High = std::numeric_limits<std::int32_t>::max()) {
  return LimitToInt32(RoundToInt64(X), Low, High);
}
