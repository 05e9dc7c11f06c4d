// Rounding and truncation of extended values into 32-bit integers: halves
// to even, NaN to 0 (to the lowest value in the geometry's conversions), and
// everything beyond the range held at its ends.
#include "iesaturatingmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

TEST(SaturatingMath, RoundsHalvesToEvenAndHoldsValuesBeyondTheRangeAtItsEnds) {
  const long double Infinity = std::numeric_limits<long double>::infinity();
  const long double NaN = std::numeric_limits<long double>::quiet_NaN();
  struct TCase {
    long double Value;
    std::int32_t Rounded, Truncated;
  } const Cases[] = {
      {2.5L, 2, 2},
      {3.5L, 4, 3},
      {-2.5L, -2, -2},
      {-2.9L, -3, -2},
      {0.5L, 0, 0},
      {2147483646.5L, 2147483646, 2147483646},
      {2147483647.4L, Max, Max},
      // Rounds to 2^31, one past the range.
      {2147483647.5L, Max, Max},
      {2147483648.0L, Max, Max},
      {-2147483648.0L, Min, Min},
      {-2147483648.5L, Min, Min},
      {-2147483649.0L, Min, Min},
      {1e12L, Max, Max},
      {-1e12L, Min, Min},
      // Beyond 64 bits too.
      {1e30L, Max, Max},
      {-1e4000L, Min, Min},
      {Infinity, Max, Max},
      {-Infinity, Min, Min},
      {NaN, 0, 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(static_cast<double>(Case.Value));
    EXPECT_EQ(RoundLimited(Case.Value), Case.Rounded);
    EXPECT_EQ(TruncLimited(Case.Value), Case.Truncated);
    if (std::isnan(Case.Value)) continue;
    EXPECT_EQ(RoundToInt32(Case.Value), Case.Rounded);
    EXPECT_EQ(TruncToInt32(Case.Value), Case.Truncated);
  }
  EXPECT_EQ(RoundToInt32(NaN), Min);
  EXPECT_EQ(TruncToInt32(NaN), Min);
  // Within a narrower range of the caller's.
  EXPECT_EQ(RoundLimited(5.5L, 0, 3), 3);
  EXPECT_EQ(RoundLimited(-0.6L, 0, 3), 0);
  EXPECT_EQ(RoundLimited(NaN, 1, 3), 1);
}

}  // namespace
