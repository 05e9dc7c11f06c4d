#include "iegaussblur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "imaging/bitmappixels.h"

namespace {

TEST(GaussKernel, WeightsAreTheRoundedNormalCurveOfUnitSum) {
  for (const double Radius : {0.6, 1.0, 2.5, 7.0, 40.0}) {
    SCOPED_TRACE(Radius);
    const TIEGaussKernel Kernel = BuildGaussKernel(Radius);
    double Sum = 0;
    for (int D = -100; D <= 100; ++D) Sum += std::exp(-(D / Radius) * (D / Radius) / 2);
    for (int D = -100; D <= 100; ++D) {
      const double Exact = std::exp(-(D / Radius) * (D / Radius) / 2) * 65536 / Sum;
      ASSERT_NEAR(Kernel.Weights[100 + D], Exact, 0.5 + 1e-9) << D;
    }
    const std::uint32_t Total = std::accumulate(Kernel.Weights.begin(), Kernel.Weights.end(), 0U);
    EXPECT_NEAR(Total, 65536, 101);
    // The half-width ends at the last non-zero weight.
    ASSERT_GE(Kernel.HalfWidth, 1);
    EXPECT_NE(Kernel.Weights[100 + Kernel.HalfWidth], 0U);
    if (Kernel.HalfWidth < 100) EXPECT_EQ(Kernel.Weights[101 + Kernel.HalfWidth], 0U);
  }
  EXPECT_EQ(BuildGaussKernel(2.5).HalfWidth, 11);
  // A very narrow curve keeps its centre and the smallest half-width.
  const TIEGaussKernel Narrow = BuildGaussKernel(0.05);
  EXPECT_EQ(Narrow.Weights[100], 65536U);
  EXPECT_EQ(Narrow.HalfWidth, 1);
}

TEST(GaussBlurRow8, SumsTheNeighboursWithTheEndSamplesRepeated) {
  const TIEGaussKernel Kernel = BuildGaussKernel(1.5);
  const std::uint8_t Source[] = {0, 0, 255, 255, 10, 200, 200};
  std::uint8_t Dest[7];
  GaussBlurRow8(Kernel, Source, Dest, 7, 1);
  for (int X = 0; X < 7; ++X) {
    std::uint32_t Sum = 32768;
    for (int D = -Kernel.HalfWidth; D <= Kernel.HalfWidth; ++D)
      Sum += Kernel.Weights[100 + D] * Source[std::clamp(X + D, 0, 6)];
    EXPECT_EQ(Dest[X], Sum >> 16) << X;
  }
  // Constant lines stay constant, whatever the step between samples.
  const std::uint8_t Flat[] = {90, 0, 90, 0, 90, 0};
  std::uint8_t Out[6] = {};
  GaussBlurRow8(BuildGaussKernel(3), Flat, Out, 3, 2);
  EXPECT_EQ(Out[0], 90);
  EXPECT_EQ(Out[2], 90);
  EXPECT_EQ(Out[4], 90);
  EXPECT_EQ(Out[1], 0);
}

TEST(GaussianBlurGray8, BlursOnlyTheRectangleRowsThenColumns) {
  TIEBitmap Bitmap(12, 10, ie8g);
  FillDistinctPixels(Bitmap, 3);
  TIEBitmap Original;
  Original.Assign(&Bitmap);
  // The corners are limited to the bitmap.
  GaussianBlurGray8(Bitmap, 3, -4, 8, 6, 1.2);
  const TIEGaussKernel Kernel = BuildGaussKernel(1.2);
  // Rows 0..6 over columns 3..8, then those columns over rows 0..6.
  std::vector<std::vector<std::uint8_t>> Across(7, std::vector<std::uint8_t>(6));
  for (int Y = 0; Y < 7; ++Y) {
    std::uint8_t Line[6];
    for (int X = 0; X < 6; ++X) Line[X] = Original.GetPixel8(3 + X, Y);
    GaussBlurRow8(Kernel, Line, Across[Y].data(), 6, 1);
  }
  for (int X = 0; X < 6; ++X) {
    std::uint8_t Column[7];
    std::uint8_t Blurred[7];
    for (int Y = 0; Y < 7; ++Y) Column[Y] = Across[Y][X];
    GaussBlurRow8(Kernel, Column, Blurred, 7, 1);
    for (int Y = 0; Y < 7; ++Y) EXPECT_EQ(Bitmap.GetPixel8(3 + X, Y), Blurred[Y]) << X << ", " << Y;
  }
  for (int Y = 0; Y < 10; ++Y) {
    for (int X = 0; X < 12; ++X) {
      if (X >= 3 && X <= 8 && Y <= 6) continue;
      ASSERT_EQ(Bitmap.GetPixel8(X, Y), Original.GetPixel8(X, Y)) << X << ", " << Y;
    }
  }
}

TEST(GaussianBlurGray8, OtherFormatsNoRadiusAndEmptyRectanglesChangeNothing) {
  TIEBitmap Gray(8, 8, ie8g);
  FillDistinctPixels(Gray, 5);
  TIEBitmap Colour(8, 8, ie24RGB);
  FillDistinctPixels(Colour, 6);
  TIEBitmap GrayBefore;
  GrayBefore.Assign(&Gray);
  TIEBitmap ColourBefore;
  ColourBefore.Assign(&Colour);
  GaussianBlurGray8(Gray, 0, 0, 7, 7, 0);
  GaussianBlurGray8(Gray, 0, 0, 7, 7, -1);
  GaussianBlurGray8(Gray, 6, 0, 2, 7, 2);
  GaussianBlurGray8(Colour, 0, 0, 7, 7, 2);
  TIEBitmap Empty;
  GaussianBlurGray8(Empty, 0, 0, 7, 7, 2);
  for (int Y = 0; Y < 8; ++Y) {
    for (int X = 0; X < 8; ++X) {
      ASSERT_EQ(Gray.GetPixel8(X, Y), GrayBefore.GetPixel8(X, Y));
      ASSERT_EQ(Colour.GetPixelBGR(X, Y), ColourBefore.GetPixelBGR(X, Y));
    }
  }
}

}  // namespace
