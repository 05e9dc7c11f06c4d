#include "ietransitionprogress.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct TProgressCase {
  std::uint8_t Curve;
  std::uint32_t Elapsed;
  std::int32_t Duration;
  std::int32_t Expected;
};

TEST(TransitionProgress, FollowsItsCurveWithin0To1024) {
  const TProgressCase Cases[] = {
      {ietcLinear, 0, 1000, 0},
      {ietcLinear, 500, 1000, 512},
      {ietcLinear, 999, 1000, 1022},
      {ietcLinear, 1500, 1000, 1024},
      // exp(-2.718) / 10 x 1024 at the start, exp(2.282) / 10 x 1024 at the end.
      {ietcExponential, 0, 1000, 6},
      {ietcExponential, 1000, 1000, 1003},
      // (ln 10 + 2.718) / 5 x 1024 is 1028, held at 1024.
      {ietcLogarithmic, 1000, 1000, 1024},
      {ietcLogarithmic, 100, 1000, 556},
      // ln(0) at the start and negative values while 10 t < exp(-2.718).
      {ietcLogarithmic, 0, 1000, 0},
      {ietcLogarithmic, 1, 1000, 0},
      {ietcLogarithmic, 6, 1000, 0},
      {ietcLogarithmic, 7, 1000, 12},
      // A duration that is not positive is over.
      {ietcLinear, 0, 0, 1024},
      {ietcLogarithmic, 0, -5, 1024},
  };
  for (const TProgressCase& Case : Cases) {
    EXPECT_EQ(TransitionProgress(Case.Curve, Case.Elapsed, Case.Duration, 77), Case.Expected)
        << "curve " << int{Case.Curve} << " at " << Case.Elapsed << " of " << Case.Duration;
  }
}

TEST(TransitionProgress, AnotherCurveKeepsTheProgress) { EXPECT_EQ(TransitionProgress(3, 500, 1000, 77), 77); }

}  // namespace
