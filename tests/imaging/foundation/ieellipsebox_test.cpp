#include "ieellipsebox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct TEllipseBoxCase {
  TRect Box;
  float PenWidth;
  TRect Expected;
};

TEST(EllipseBoxForPen, WidensBoxesTooSmallForHalfThePenAroundTheirFirstEdge) {
  const TEllipseBoxCase Cases[] = {
      // A pen of exactly one pixel never moves an edge, however small the box.
      {{10, 10, 10, 10}, 1.0F, {10, 10, 10, 10}},
      {{20, 20, 10, 10}, 1.0F, {20, 20, 10, 10}},
      // Ordered boxes wider and higher than half the pen plus one stay.
      {{10, 10, 14, 14}, 4.0F, {10, 10, 14, 14}},
      {{10, 10, 30, 20}, 9.0F, {10, 10, 30, 20}},
      // Too narrow and too low: the far edges move to half the pen beyond
      // the first ones, and the first ones as far back.
      {{10, 10, 11, 11}, 6.0F, {7, 7, 13, 13}},
      {{10, 10, 13, 30}, 4.0F, {8, 10, 12, 30}},
      // A single line of pixels.
      {{10, 10, 10, 30}, 2.0F, {9, 10, 11, 30}},
      // Half of 5 is 2 (halves to even), half of 7 is 4.
      {{10, 10, 12, 30}, 5.0F, {8, 10, 12, 30}},
      {{10, 10, 12, 30}, 7.0F, {6, 10, 14, 30}},
      // Reversed corners: the first edges move out by half the pen, a far
      // edge too near follows them, and the box's width is then taken back.
      {{20, 30, 10, 10}, 4.0F, {20, 32, 9, 10}},
      {{11, 30, 10, 10}, 6.0F, {11, 33, 9, 10}},
      // A pen too thin to round to a whole half leaves an empty box in place
      // less one pixel.
      {{10, 10, 10, 30}, 0.5F, {9, 10, 9, 30}},
  };
  for (const TEllipseBoxCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Box.Left << ", " << Case.Box.Top << ", " << Case.Box.Right << ", "
                                    << Case.Box.Bottom << " with " << Case.PenWidth);
    EXPECT_EQ(EllipseBoxForPen(Case.Box, Case.PenWidth), Case.Expected);
  }
}

TEST(EllipseBoxForPen, EdgesAtTheLimitsAndAbsurdWidthsStayInRange) {
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  const TRect Wide = EllipseBoxForPen(TRect{Max, Max, Max, Max}, 1.0e9F);
  EXPECT_EQ(Wide.Right, Max);
  const TRect Huge = EllipseBoxForPen(TRect{Min, 0, Min, 0}, 1.0e30F);
  EXPECT_EQ(Huge.Left, Min);
  const TRect NotANumber = EllipseBoxForPen(TRect{0, 0, 10, 10}, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(NotANumber, (TRect{0, 0, 10, 10}));
}

}  // namespace
