/*
 * Tests RotateInterpolated24 and RotateInterpolated8, which turn a bitmap in place with bilinear
 * or cubic sampling. TInterpolatedReference copies the unturned source into a framed buffer, works
 * out the bounding size and computes each expected pixel by mapping it back; ExpectLikeReference
 * then compares all but the frame. The reference must be built from a bitmap that has not been
 * turned, so the main test turns a copy. Further tests cover flat areas, alpha, palette, progress
 * and refused input.
 */
#include "ierotateinterpolated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "exceptions.h"
#include "imaging/bitmappixels.h"

namespace {

// The interpolated turn written out pixel by pixel on a plain copy of the
// picture: framed by 3 background pixels, mapped back from each target pixel,
// sampled, and the frame cut off the result.
class TInterpolatedReference {
 public:
  // The buffer starts as pure background and the source is copied in at offset 3, which leaves the
  // frame. The bounding size uses FW - 1 and FH - 1, the distances between outer pixel centres. A
  // 17 × 9 source is framed to 23 × 15, and at 90 degrees gives 14 × 22, so the result without
  // frame is 8 × 16, not 9 × 17.
  TInterpolatedReference(TIEBitmap& Source, const TTestPixel& Background, std::int32_t Mode, double Angle)
      : FBackground(Background), FMode(Mode) {
    FW = Source.GetWidth() + 6;
    FH = Source.GetHeight() + 6;
    FPixels.assign(static_cast<std::size_t>(FW * FH), Background);
    for (std::int32_t Y = 0; Y < Source.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Source.GetWidth(); ++X) At(X + 3, Y + 3) = TestPixelAt(Source, X, Y);
    }
    const long double Theta = Angle * 3.14159265358979323851L / 180;
    FSin = std::sin(Theta);
    FCos = std::cos(Theta);
    NW = static_cast<std::int32_t>(std::nearbyint(std::fabs(FSin * (FH - 1)) + std::fabs(FCos * (FW - 1))));
    NH = static_cast<std::int32_t>(std::nearbyint(std::fabs(FCos * (FH - 1)) + std::fabs(FSin * (FW - 1))));
  }

  // The result pixel (I, J) of the bounding size, frame included.
  TTestPixel Pixel(std::int32_t I, std::int32_t J) const {
    const long double SX = (FW - 1) / 2.0L, SY = (FH - 1) / 2.0L, TX = (NW - 1) / 2.0L, TY = (NH - 1) / 2.0L;
    const long double X = (I - TX) * FCos + SX - (J - TY) * FSin;
    const long double Y = (I - TX) * FSin + SY + (J - TY) * FCos;
    // The background's length sets the number of channels. Out starts at zero and stays so for a
    // mode other than 1 or 2.
    TTestPixel Out(FBackground.size(), 0);
    const auto IX = static_cast<std::int32_t>(std::trunc(X)), IY = static_cast<std::int32_t>(std::trunc(Y));
    for (std::size_t C = 0; C < Out.size(); ++C) {
      if (FMode == 1) {
        // The fractions come from floor and so lie from 0 up to, but not including, 1. The blend
        // therefore stays between the four values read and needs no clamping.
        const long double FX = X - std::floor(X), FY = Y - std::floor(Y);
        const long double Top = Read(IX, IY, C) + (Read(IX + 1, IY, C) - Read(IX, IY, C)) * FX;
        const long double Bottom = Read(IX, IY + 1, C) + (Read(IX + 1, IY + 1, C) - Read(IX, IY + 1, C)) * FX;
        Out[C] = static_cast<std::uint8_t>(std::trunc(Top + (Bottom - Top) * FY));
      } else if (FMode == 2) {
        long double Sum = 0;
        // Sixteen pixels are weighted, four across in each of four rows, from one before the base
        // pixel to two after it.
        for (std::int32_t M = -1; M <= 2; ++M) {
          long double RowSum = 0;
          for (std::int32_t N = -1; N <= 2; ++N) RowSum += Weight(N, X - IX) * Read(IX + N, IY + M, C);
          Sum += Weight(M, Y - IY) * RowSum;
        }
        // The outer weights are negative, so the sum can leave the byte range beside an edge.
        // Values 0, 255, 255, 0 at the midpoint give 1.25 * 255 = 318.75, which must be clamped to
        // 255 before the conversion.
        Out[C] = static_cast<std::uint8_t>(std::clamp<long double>(std::trunc(Sum), 0, 255));
      }
    }
    return Out;
  }

  // Bounding size with the frame still on; the finished bitmap is 6 smaller each way.
  std::int32_t NW, NH;

 private:
  // The four weights add up to 1 for any T. At T = 0 they are 0, 1, 0, 0, the pixel itself; at T =
  // 0.5 they are -0.125, 0.625, 0.625, -0.125.
  static long double Weight(std::int32_t Offset, long double T) {
    switch (Offset) {
      case -1: return -T * (1 - T) * (1 - T);
      case 0: return 1 - 2 * T * T + T * T * T;
      case 1: return T * (1 + T - T * T);
      default: return T * T * (T - 1);
    }
  }
  long double Read(std::int32_t X, std::int32_t Y, std::size_t C) const {
    // Positions beyond the frame read as background, so sampling may reach past the buffer.
    if (X < 0 || X >= FW || Y < 0 || Y >= FH) return FBackground[C];
    return FPixels[static_cast<std::size_t>(Y * FW + X)][C];
  }
  // Makes no range check, so the position must lie within the framed picture.
  TTestPixel& At(std::int32_t X, std::int32_t Y) { return FPixels[static_cast<std::size_t>(Y * FW + X)]; }

  TTestPixel FBackground;
  std::int32_t FMode;
  std::int32_t FW, FH;
  long double FSin, FCos;
  // The framed picture row by row, with (X, Y) at Y * FW + X.
  std::vector<TTestPixel> FPixels;
};

// Result (0, 0) corresponds to (3, 3) of the bounding picture, which is why both indices are
// shifted.
void ExpectLikeReference(TIEBitmap& Result, const TInterpolatedReference& Reference, const std::string& What) {
  ASSERT_EQ(Result.GetWidth(), Reference.NW - 6) << What;
  ASSERT_EQ(Result.GetHeight(), Reference.NH - 6) << What;
  for (std::int32_t J = 0; J < Result.GetHeight(); ++J) {
    for (std::int32_t I = 0; I < Result.GetWidth(); ++I) {
      ASSERT_EQ(TestPixelAt(Result, I, J), Reference.Pixel(I + 3, J + 3)) << What << " at " << I << "," << J;
    }
  }
}

TEST(RotateInterpolated, BilinearAndCubicFollowTheInverseMapping) {
  for (const TIEBitmapPixelFormat Format : {ie24RGB, ie8g}) {
    TIEBitmap Source(17, 9, Format);
    FillDistinctPixels(Source, 7);
    // Mode 3 takes neither branch in Pixel, so an all-zero picture is expected, background areas
    // included.
    for (const std::int32_t Mode : {IERotateBilinear, IERotateCubic, 3}) {
      // 90 has no exact path here; it goes through the same mapping as the rest.
      for (const double Angle : {30.0, -47.5, 90.0, 181.0, 0.25}) {
        TIEBitmap Bitmap;
        Bitmap.Assign(&Source);
        // Red 0x0000FF as a framework colour: blue 0, green 0, red 255.
        const TTestPixel Background = Format == ie24RGB ? TTestPixel{0, 0, 255} : TTestPixel{77};
        if (Format == ie24RGB) {
          RotateInterpolated24(Bitmap, 0x0000FF, Mode, Angle);
        } else {
          RotateInterpolated8(Bitmap, 77, Mode, Angle);
        }
        ExpectLikeReference(
            Bitmap, TInterpolatedReference(Source, Background, Mode, Angle),
            "format " + std::to_string(Format) + " mode " + std::to_string(Mode) + " angle " + std::to_string(Angle));
      }
    }
  }
}

// A flat picture stays flat inside: both samplings reproduce a constant.
TEST(RotateInterpolated, FlatAreasKeepTheirValue) {
  for (const std::int32_t Mode : {IERotateBilinear, IERotateCubic}) {
    TIEBitmap Bitmap(40, 40, ie8g);
    Bitmap.FillAll(0x646464);
    RotateInterpolated8(Bitmap, 0, Mode, 20);
    // The block of 17 × 17 pixels around the centre reaches at most 11.4 pixels out, well inside
    // the square's half side of 20, so no background mixes in. 0x646464 is grey 100.
    const std::int32_t CX = Bitmap.GetWidth() / 2, CY = Bitmap.GetHeight() / 2;
    // Truncation may take a hair off a value the weights rebuild exactly.
    for (std::int32_t Y = CY - 8; Y <= CY + 8; ++Y) {
      for (std::int32_t X = CX - 8; X <= CX + 8; ++X) ASSERT_NEAR(Bitmap.GetPixel8(X, Y), 100, 1) << Mode;
    }
  }
}

TEST(RotateInterpolated, KeepsAlphaAndPaletteAndReportsProgress) {
  TIEBitmap Bitmap(20, 10, ie24RGB);
  Bitmap.GetAlphaBitmap()->SetPixel8(19, 9, 5);
  TObject Sender;
  std::vector<std::int32_t> Reports;
  RotateInterpolated24(Bitmap, 0, IERotateBilinear, 30, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reports.push_back(Percent);
  });
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetWidth(), 20);
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(19, 9), 5);
  // One report per row of the bounding size, frame rows included.
  ASSERT_EQ(Reports.size(), static_cast<std::size_t>(Bitmap.GetHeight() + 6));
  EXPECT_EQ(Reports.front(), 0);
  EXPECT_EQ(Reports.back(), static_cast<std::int32_t>((Reports.size() - 1) * 100 / Reports.size()));

  TIEBitmap Indexed(6, 6, ie8p);
  Indexed.SetPaletteColor(4, MakeColorBGR(4, 5, 6));
  RotateInterpolated8(Indexed, 4, IERotateCubic, 45);
  EXPECT_TRUE(SameColorBGR(Indexed.GetPaletteColor(4), MakeColorBGR(4, 5, 6)));
}

TEST(RotateInterpolated, DegenerateCases) {
  // Too small to keep anything once the frame is cut off: unchanged.
  TIEBitmap Tiny(1, 1, ie24RGB);
  Tiny.SetPixelBGR(0, 0, MakeColorBGR(1, 2, 3));
  RotateInterpolated24(Tiny, 0, IERotateBilinear, 10);
  ASSERT_EQ(Tiny.GetWidth(), 1);
  EXPECT_TRUE(SameColorBGR(Tiny.GetPixelBGR(0, 0), MakeColorBGR(1, 2, 3)));
  // Other formats are not taken.
  TIEBitmap Grey(5, 5, ie8g);
  RotateInterpolated24(Grey, 0, IERotateBilinear, 30);
  TIEBitmap Colour(5, 5, ie24RGB);
  RotateInterpolated8(Colour, 0, IERotateBilinear, 30);
  EXPECT_EQ(Grey.GetWidth(), 5);
  EXPECT_EQ(Colour.GetWidth(), 5);
  // Each bitmap is now paired with the function that accepts its format, so the exception comes
  // from the angle.
  for (const double Angle : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(RotateInterpolated24(Colour, 0, IERotateBilinear, Angle), Exception);
    EXPECT_THROW(RotateInterpolated8(Grey, 0, IERotateCubic, Angle), Exception);
  }
}

}  // namespace
