#include "iecuberoottable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "iebits.h"

namespace {

// The Lab conversion's exactness stands on this bound. A straight line
// under the concave root misses most near the middle of a segment, and the
// segments are widest, for their place, at the start of each power of two.
TEST(CubeRootTable, StaysWithinItsStatedErrorOverTheWholeDomain) {
  static const TCubeRootTable Table;
  constexpr int Segments = 1 << TCubeRootTable::Bits;
  double Worst = 0;
  for (double Power = TCubeRootTable::Low; Power < 2; Power *= 2) {
    const double Width = Power / Segments;
    for (int I = 0; I < Segments; ++I) {
      for (const double Along : {0.0, 0.25, 0.5, 0.75, 1 - 1.0 / (1 << 20)}) {
        const double T = Power + (I + Along) * Width;
        const long double Root = IEPower(T, 1 / 3.0L);
        const double Error = static_cast<double>(std::fabs((Table(T) - Root) / Root));
        ASSERT_LE(Error, TCubeRootTable::RelativeError) << T;
        Worst = std::max(Worst, Error);
      }
    }
  }
  // The bound is what a segment really misses by, not a loose one.
  EXPECT_GT(Worst, TCubeRootTable::RelativeError / 2);
  EXPECT_DOUBLE_EQ(Table(1), 1);
  EXPECT_DOUBLE_EQ(Table(0.125), 0.5);
  EXPECT_NEAR(Table(std::nextafter(2.0, 0.0)), std::cbrt(2.0), 1e-15);  // the last double of the domain
}

}  // namespace
