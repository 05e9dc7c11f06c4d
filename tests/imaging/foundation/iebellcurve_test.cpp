/*
 * Checks a table of bell curve samples scaled so that its largest sample becomes High. Expected
 * values come from the closed formula or from worked numbers, and bad parameters must raise.
 */
#include "iebellcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "exceptions.h"

namespace {

TEST(BellCurveTable, StripeTableTruncatesTo240_251_255_251) {
  double Values[4];
  BellCurveTable(4, 130, 255, 0.5, Values);
  // At t = -1 the curve is exp(-0.125) = 0.8825, giving 130 + 125 * 0.8825 = 240.3; at t = ±0.5 it
  // gives 251.2.
  const int Expected[4] = {240, 251, 255, 251};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(static_cast<int>(Values[I]), Expected[I]) << I;
  EXPECT_EQ(Values[2], 255.0);
  EXPECT_EQ(Values[1], Values[3]);
}

TEST(BellCurveTable, MatchesTheScaledCurveAtEverySample) {
  // t = 2 i / Count - 1 and v = exp(-Sigma² t² / 2), the constant factor
  // cancelling in the scaling.
  struct TCase {
    int Count;
    double Low, High, Sigma;
  };
  for (const TCase& Case : {TCase{150, 160, 208, 3}, TCase{7, -10, 10, 1.5}, TCase{2, 0, 1, 0.25}}) {
    std::vector<double> Values(Case.Count);
    BellCurveTable(Case.Count, Case.Low, Case.High, Case.Sigma, Values.data());
    double Top = 0;
    for (int I = 0; I < Case.Count; ++I) {
      const double T = 2.0 * I / Case.Count - 1;
      // The scaling divides by the largest sample taken, which need not lie at t = 0: seven
      // samples never hit it.
      Top = std::max(Top, std::exp(-0.5 * Case.Sigma * Case.Sigma * T * T));
    }
    for (int I = 0; I < Case.Count; ++I) {
      const double T = 2.0 * I / Case.Count - 1;
      const double V = std::exp(-0.5 * Case.Sigma * Case.Sigma * T * T);
      EXPECT_NEAR(Values[I], V / Top * (Case.High - Case.Low) + Case.Low, 1e-9) << Case.Count << ": " << I;
    }
  }
}

TEST(BellCurveTable, OneSampleIsHigh) {
  double Value = 0;
  // The single sample lies at t = -1 and is its own maximum.
  BellCurveTable(1, 0, 100, 1.0, &Value);
  EXPECT_EQ(Value, 100.0);
}

TEST(BellCurveTable, NoSamplesWriteNothingAndCurvesWithoutATopRaise) {
  double Value = 42;
  BellCurveTable(0, 0, 100, 1.0, &Value);
  // Counts of zero and below leave the caller's value untouched.
  BellCurveTable(-5, 0, 100, 1.0, &Value);
  EXPECT_EQ(Value, 42);
  EXPECT_THROW(BellCurveTable(1, 0, 100, 0, &Value), Exception);
  EXPECT_THROW(BellCurveTable(1, 0, 100, -2, &Value), Exception);
  EXPECT_THROW(BellCurveTable(1, 0, 100, std::nan(""), &Value), Exception);
  // At t = -1 alone, a curve this narrow underflows to nothing.
  EXPECT_THROW(BellCurveTable(1, 0, 100, 1e4, &Value), Exception);
}

}  // namespace
