// Trunc and Round (halves to even) of extended values into integers limited
// to the integer's range: geometry and levels computed from a caller's
// rectangles or a file's samples may lie far outside any image, and an
// out-of-range conversion must not be undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// NaN gives 0, here and in the limited conversions.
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

// Whole values beyond the 32-bit range saturate as well, but NaN gives the
// lowest value, as the processor's own conversion does.
inline std::int32_t SaturateToInt32(long double Whole) {
  constexpr long double Low = std::numeric_limits<std::int32_t>::min();
  constexpr long double High = std::numeric_limits<std::int32_t>::max();
  if (!(Whole >= Low)) return std::numeric_limits<std::int32_t>::min();  // also NaN
  if (Whole > High) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(Whole);
}

inline std::int32_t TruncToInt32(long double Value) { return SaturateToInt32(std::trunc(Value)); }
inline std::int32_t RoundToInt32(long double Value) { return SaturateToInt32(std::nearbyint(Value)); }
