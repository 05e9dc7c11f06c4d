/*
 * Checks the Gaussian blur by recomputing it slowly from its definition and demanding
 * byte-for-byte equality. The kernel tests come first and pin the 16.16 weights, stored with the
 * centre at index 100; the row tests then use such kernels, and the bitmap tests compare in-place
 * results with a copy taken before the call. Both passes round to bytes, so the expected values
 * must be built rows first, then columns, with the same rounding in between. Progress reports and
 * the inputs that must change nothing are covered too.
 */
#include "iegaussblur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "imaging/bitmappixels.h"

namespace {

// One channel of an image blurred by the definition: rows, then columns, each
// sum rounded from 16.16 and reading the end sample beyond either end.
std::vector<std::uint8_t> ReferenceBlur(const std::vector<std::uint8_t>& Plane, int Width, int Height,
                                        const TIEGaussKernel& Kernel) {
  // The inner call's result is already rounded to bytes when the column pass reads it. Keeping
  // fractions between the passes, or swapping them, would give values that differ by one here and
  // there.
  const auto Pass = [&Kernel](const std::vector<std::uint8_t>& In, int Width, int Height, bool Rows) {
    std::vector<std::uint8_t> Out(In.size());
    for (int Y = 0; Y < Height; ++Y) {
      for (int X = 0; X < Width; ++X) {
        // 32768 is half of 65536, so the later shift by 16 rounds to nearest instead of down.
        std::uint64_t Sum = 32768;
        for (int D = -Kernel.HalfWidth; D <= Kernel.HalfWidth; ++D) {
          const int SX = Rows ? std::clamp(X + D, 0, Width - 1) : X;
          const int SY = Rows ? Y : std::clamp(Y + D, 0, Height - 1);
          Sum += std::uint64_t{Kernel.Weights[100 + D]} * In[static_cast<std::size_t>(SY * Width + SX)];
        }
        Out[static_cast<std::size_t>(Y * Width + X)] = static_cast<std::uint8_t>(Sum >> 16);
      }
    }
    return Out;
  };
  return Pass(Pass(Plane, Width, Height, true), Width, Height, false);
}

// Channel C (0 for ie8g, 0..2 for ie24RGB) of every pixel, row by row.
std::vector<std::uint8_t> ChannelPlane(TIEBitmap& Bitmap, int C) {
  // The plane is packed without row padding, so sample (X, Y) sits at Y * Width + X, the layout
  // ReferenceBlur indexes.
  std::vector<std::uint8_t> Plane;
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (int X = 0; X < Bitmap.GetWidth(); ++X) Plane.push_back(TestPixelAt(Bitmap, X, Y)[static_cast<std::size_t>(C)]);
  }
  return Plane;
}

TEST(GaussKernel, WeightsAreTheRoundedNormalCurveOfUnitSum) {
  // Radius 40 is the case where the curve is cut off: at D = 100 the weight is still about 29, so
  // the half-width reaches its limit of 100.
  for (const double Radius : {0.6, 1.0, 2.5, 7.0, 40.0}) {
    SCOPED_TRACE(Radius);
    const TIEGaussKernel Kernel = BuildGaussKernel(Radius);
    double Sum = 0;
    for (int D = -100; D <= 100; ++D) Sum += std::exp(-(D / Radius) * (D / Radius) / 2);
    for (int D = -100; D <= 100; ++D) {
      const double Exact = std::exp(-(D / Radius) * (D / Radius) / 2) * 65536 / Sum;
      // A weight rounded to nearest is at most 0.5 from the exact value; the extra 1e-9 absorbs
      // floating-point noise in the two sums.
      ASSERT_NEAR(Kernel.Weights[100 + D], Exact, 0.5 + 1e-9) << D;
    }
    const std::uint32_t Total = std::accumulate(Kernel.Weights.begin(), Kernel.Weights.end(), 0U);
    // Weights are rounded one by one, so their total may miss 65536: 201 errors of at most 0.5
    // give 100.5. Radius 1, for instance, totals 65535.
    EXPECT_NEAR(Total, 65536, 101);
    // The half-width ends at the last non-zero weight.
    ASSERT_GE(Kernel.HalfWidth, 1);
    EXPECT_NE(Kernel.Weights[100 + Kernel.HalfWidth], 0U);
    // With a half-width of 100 there is no weight beyond the last offset to look at, so the check
    // is skipped.
    if (Kernel.HalfWidth < 100) EXPECT_EQ(Kernel.Weights[101 + Kernel.HalfWidth], 0U);
  }
  // At D = 11 the exact weight is about 0.65 and rounds to 1; at D = 12 it is about 0.10 and
  // rounds to 0.
  EXPECT_EQ(BuildGaussKernel(2.5).HalfWidth, 11);
  const TIEGaussKernel One = BuildGaussKernel(1);
  EXPECT_EQ(One.HalfWidth, 4);
  const std::uint32_t Expected[] = {9, 290, 3538, 15858, 26145, 15858, 3538, 290, 9};
  for (int D = -4; D <= 4; ++D) EXPECT_EQ(One.Weights[100 + D], Expected[D + 4]) << D;
  // Radii that blur nothing keep every sample.
  for (const double Radius : {0.0, -2.0, std::nan("")}) {
    // 65536 is 1.0 in 16.16. With the total equal to the centre weight, the unsigned neighbours
    // must all be zero, and (V * 65536 + 32768) >> 16 gives V back.
    const TIEGaussKernel Identity = BuildGaussKernel(Radius);
    EXPECT_EQ(Identity.Weights[100], 65536U);
    EXPECT_EQ(std::accumulate(Identity.Weights.begin(), Identity.Weights.end(), 0U), 65536U);
  }
  // A very narrow curve keeps its centre and the smallest half-width.
  const TIEGaussKernel Narrow = BuildGaussKernel(0.05);
  EXPECT_EQ(Narrow.Weights[100], 65536U);
  // The weights beside the centre round to zero here, yet the half-width does not drop below 1.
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

TEST(GaussBlurRow24, BlursEachChannelApart) {
  const TIEGaussKernel Kernel = BuildGaussKernel(0.9);
  const std::uint8_t Source[] = {0, 10, 250, 255, 20, 240, 0, 30, 230, 255, 40, 220, 9, 50, 9};
  std::uint8_t Dest[15];
  // Five pixels, three bytes apart. The expected values come from GaussBlurRow8 on each extracted
  // channel, so this test relies on the one above for the arithmetic itself.
  GaussBlurRow24(Kernel, Source, Dest, 5, 3);
  for (int C = 0; C < 3; ++C) {
    std::uint8_t Channel[5], Blurred[5];
    for (int X = 0; X < 5; ++X) Channel[X] = Source[X * 3 + C];
    GaussBlurRow8(Kernel, Channel, Blurred, 5, 1);
    for (int X = 0; X < 5; ++X) EXPECT_EQ(Dest[X * 3 + C], Blurred[X]) << X << ", " << C;
  }
}

TEST(GaussianBlurBitmap, BlursGrayAndColourImagesRowsThenColumnsReportingEachLine) {
  for (const TIEBitmapPixelFormat Format : {ie8g, ie24RGB}) {
    SCOPED_TRACE(Format);
    TIEBitmap Bitmap(11, 7, Format);
    FillDistinctPixels(Bitmap, 9);
    // The blur overwrites its bitmap, so the reference needs a copy made before the call.
    TIEBitmap Original;
    Original.Assign(&Bitmap);
    std::vector<std::int32_t> Progress;
    TObject Sender;
    GaussianBlurBitmap(
        Bitmap, &Sender,
        [&](TObject* From, std::int32_t Percent) {
          EXPECT_EQ(From, &Sender);
          Progress.push_back(Percent);
        },
        1.7);
    const TIEGaussKernel Kernel = BuildGaussKernel(1.7);
    for (int C = 0; C < Bitmap.GetChannelCount(); ++C) {
      EXPECT_EQ(ChannelPlane(Bitmap, C), ReferenceBlur(ChannelPlane(Original, C), 11, 7, Kernel)) << C;
    }
    // Trunc(line × 100 / 18) after each of the 7 rows and 11 columns.
    std::vector<std::int32_t> Expected;
    // The 18 lines are 7 rows plus 11 columns. Reports run 0, 5, 11 and so on up to 1700 / 18 =
    // 94, so 100 is not reached.
    for (int Line = 0; Line < 18; ++Line) Expected.push_back(Line * 100 / 18);
    EXPECT_EQ(Progress, Expected);
  }
}

TEST(GaussianBlurBitmap, ColumnsBeyondTheFirstBandOfATallImage) {
  // 2,000 rows of 3 bytes: the columns are blurred in bands of 699.
  const int Width = 1500, Height = 2000;
  TIEBitmap Bitmap(Width, Height, ie24RGB);
  FillDistinctPixels(Bitmap, 5);
  TIEBitmap Original;
  Original.Assign(&Bitmap);
  // Neither a sender nor a progress handler is required.
  GaussianBlurBitmap(Bitmap, nullptr, {}, 2);
  const TIEGaussKernel Kernel = BuildGaussKernel(2);
  // The columns lie on both sides of the band borders at 699 and 1398, plus the first and last of
  // the image. The final band is narrower: 1500 - 1398 = 102 columns.
  for (const int X : {0, 698, 699, 700, 1397, 1398, 1499}) {
    // The horizontal pass at column X, then the vertical one.
    std::vector<std::uint8_t> Across(static_cast<std::size_t>(Height) * 3);
    for (int Y = 0; Y < Height; ++Y) {
      for (int C = 0; C < 3; ++C) {
        std::uint32_t Sum = 32768;
        for (int D = -Kernel.HalfWidth; D <= Kernel.HalfWidth; ++D)
          Sum += Kernel.Weights[100 + D] * Original.GetRow(Y)[std::clamp(X + D, 0, Width - 1) * 3 + C];
        Across[static_cast<std::size_t>(Y * 3 + C)] = static_cast<std::uint8_t>(Sum >> 16);
      }
    }
    // Every 37th row is enough, and the ends are still covered: rows 0 and 1998 both lie within
    // the half-width of 9 from an edge, so their sums repeat the end sample.
    for (int Y = 0; Y < Height; Y += 37) {
      for (int C = 0; C < 3; ++C) {
        std::uint32_t Sum = 32768;
        for (int D = -Kernel.HalfWidth; D <= Kernel.HalfWidth; ++D)
          Sum += Kernel.Weights[100 + D] * Across[static_cast<std::size_t>(std::clamp(Y + D, 0, Height - 1) * 3 + C)];
        ASSERT_EQ(Bitmap.GetRow(Y)[X * 3 + C], Sum >> 16) << X << ", " << Y << ", " << C;
      }
    }
  }
}

TEST(GaussianBlurBitmap, NoRadiusOtherFormatsAndEmptyBitmapsChangeNothing) {
  TIEBitmap Gray(6, 5, ie8g);
  FillDistinctPixels(Gray, 7);
  TIEBitmap Palette(6, 5, ie8p);
  FillDistinctPixels(Palette, 8);
  TIEBitmap GrayBefore, PaletteBefore;
  GrayBefore.Assign(&Gray);
  PaletteBefore.Assign(&Palette);
  bool Reported = false;
  // One flag serves the calls below, so a report from whichever of them would fail the test: a
  // call with nothing to do must not announce progress either.
  const TIEProgressEvent Listen = [&](TObject*, std::int32_t) { Reported = true; };
  for (const double Radius : {0.0, -1.0, std::nan("")}) GaussianBlurBitmap(Gray, nullptr, Listen, Radius);
  GaussianBlurBitmap(Palette, nullptr, Listen, 2);
  TIEBitmap Empty;
  GaussianBlurBitmap(Empty, nullptr, Listen, 2);
  EXPECT_FALSE(Reported);
  EXPECT_EQ(ChannelPlane(Gray, 0), ChannelPlane(GrayBefore, 0));
  EXPECT_EQ(ChannelPlane(Palette, 0), ChannelPlane(PaletteBefore, 0));
}

// The corners are inclusive, so 3..8 and -4..6 leave 6 columns and 7 rows after limiting. Samples
// beyond the rectangle's border are not read: the border sample is repeated, which is why the
// lines below are cut out before blurring.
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
  // Pixels outside the rectangle must be untouched, including those right beside it.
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
  GaussianBlurGray8(Gray, 0, 0, 7, 7, std::nan(""));
  // The left corner 6 lies beyond the right corner 2, so the rectangle is empty; the corners are
  // not swapped. The other calls on Gray name the whole 8 x 8 image and are stopped by the radius
  // alone.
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
