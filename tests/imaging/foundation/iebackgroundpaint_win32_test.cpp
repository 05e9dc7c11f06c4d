/*
 * Paints shadows and textures into bitmaps and compares the outcome pixel by pixel with formulas
 * kept in the tests. For the strips and the first soft shadow check, a picture is painted with
 * Background, the drawing function runs over it, and ExpectPicture hands the expectation each
 * pixel's untouched colour. That works only while Background is also what was painted beforehand.
 * The strip tests fix the slanted ends and the shading of both directions, and the texture tests
 * cover stripes, seeded grain and sizes of zero or less.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "framebitmap.h"
#include "graphicserrors.h"
#include "iebackgroundpaint.h"
#include "iesoftshadowplane.h"
#include "random.h"

namespace {

// Divides the gradient's exponential, so that an exponent of 1 stands for full white.
constexpr long double E = 2.71828182845904523536L;

// A background whose channels differ, so that each channel's darkening shows.
TIEColorBGR Background(std::int32_t X, std::int32_t Y) {
  // Blue runs from 200 to 249 with the column and green from 150 to 249 with the row, so both fit
  // a byte while neighbouring pixels still differ.
  return TIEColorBGR{static_cast<std::uint8_t>(200 + X % 50), static_cast<std::uint8_t>(150 + Y % 100), 255};
}

TIEColorBGR Darkened(TIEColorBGR Color, long double Factor) {
  // The product is cut, not rounded: 200 times exp(-1.6) is 40.38 and becomes 40. Rounding here
  // would put many expectations one level off.
  const auto Scale = [Factor](std::uint8_t Channel) { return static_cast<std::uint8_t>(Channel * Factor); };
  return TIEColorBGR{Scale(Color.b), Scale(Color.g), Scale(Color.r)};
}

// The darkening factor exp(-0.1 - l² / 6) of a line at distance l (in thirds
// of the strip's breadth) from the strip's outer edge.
long double StripFactor(long double L) { return std::exp(-0.1L - L * L / 6); }

using TExpectation = std::function<TIEColorBGR(std::int32_t X, std::int32_t Y, TIEColorBGR Before)>;

// A fatal assertion leaves only this helper, so the first wrong pixel ends the comparison but the
// calling test goes on after it.
void ExpectPicture(TBitmap& Bitmap, const TExpectation& Expected) {
  for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.Width(); ++X) {
      ASSERT_EQ(FramePixelAt(Bitmap, X, Y), Expected(X, Y, Background(X, Y))) << X << ", " << Y;
    }
  }
}

struct TStripCase {
  // Both corners belong to the strip, so its breadth is the difference plus one, and equal
  // coordinates still give one line.
  std::int32_t X1, Y1, X2, Y2;
};

TEST(RightShadow, DarkeningFollowsEachColumnsFactorDownToItsSlantedEnd) {
  // The breadths are 6, 1 and 9. The last strip is so short that its slant swallows whole columns:
  // with rows from 12 to 8 + H, columns 20 to 23 stay untouched.
  for (const TStripCase& Case : {TStripCase{30, 5, 35, 40}, TStripCase{30, 5, 30, 40}, TStripCase{20, 3, 28, 14}}) {
    SCOPED_TRACE(Case.X2 - Case.X1);
    TBitmap Bitmap;
    PaintFrameBitmap(Bitmap, 50, 60, Background);
    DrawRightShadow(Bitmap.Canvas(), &Bitmap, Case.X1, Case.Y1, Case.X2, Case.Y2, IEShadowDarken);
    const std::int32_t W = Case.X2 - Case.X1 + 1;
    ExpectPicture(Bitmap, [&](std::int32_t X, std::int32_t Y, TIEColorBGR Before) {
      const std::int32_t H = X - Case.X1;
      // The strip starts its own breadth below Y1 and ends one row lower with each column
      // outwards. In the first case column 30 is dark from row 11 to 37, and column 35 from row 11
      // to 42.
      if (H < 0 || H >= W || Y < Case.Y1 + W || Y > Case.Y2 - W + H + 3) return Before;
      // In a strip six wide the first column lies at distance 6 / 2 = 3 and keeps about 0.20 of
      // its light; the outermost lies at 0.5 and keeps about 0.87.
      return Darkened(Before, StripFactor((W - H) / (W / 3.0L)));
    });
  }
}

TEST(RightShadow, OneColumnStripIsDarkenedByExpMinus16FromTheSecondRowToTwoBelowTheEnd) {
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 10, 30, Grey(200));
  // With a breadth of 1 the rows run from 2 + 1 = 3 to 20 - 1 + 3 = 22, and the distance is 1 / (1
  // / 3) = 3.
  DrawRightShadow(Bitmap.Canvas(), &Bitmap, 4, 2, 4, 20, IEShadowDarken);
  const auto Dark = static_cast<std::uint8_t>(200 * std::exp(-1.6L));
  EXPECT_EQ(Dark, 40);
  EXPECT_EQ(FramePixelAt(Bitmap, 4, 2), Grey(200));
  EXPECT_EQ(FramePixelAt(Bitmap, 4, 3), Grey(Dark));
  EXPECT_EQ(FramePixelAt(Bitmap, 4, 22), Grey(Dark));
  EXPECT_EQ(FramePixelAt(Bitmap, 4, 23), Grey(200));
  EXPECT_EQ(FramePixelAt(Bitmap, 3, 10), Grey(200));
  EXPECT_EQ(FramePixelAt(Bitmap, 5, 10), Grey(200));
}

TEST(BottomShadow, DarkeningFollowsEachRowsFactorRightToItsSlantedEnd) {
  for (const TStripCase& Case : {TStripCase{5, 30, 40, 35}, TStripCase{5, 30, 40, 30}, TStripCase{3, 20, 14, 28}}) {
    SCOPED_TRACE(Case.Y2 - Case.Y1);
    TBitmap Bitmap;
    PaintFrameBitmap(Bitmap, 60, 50, Background);
    DrawBottomShadow(Bitmap.Canvas(), &Bitmap, Case.X1, Case.Y1, Case.X2, Case.Y2, IEShadowDarken);
    const std::int32_t H = Case.Y2 - Case.Y1 + 1;
    ExpectPicture(Bitmap, [&](std::int32_t X, std::int32_t Y, TIEColorBGR Before) {
      const std::int32_t K = Y - Case.Y1;
      // The far end lies at + 1 here, where the right strip has + 3. In the first case row 30 is
      // dark from column 11 to 35, and row 35 from column 11 to 40.
      if (K < 0 || K >= H || X < Case.X1 + H || X > Case.X2 + K - H + 1) return Before;
      // The distance is negative here, which makes no difference because StripFactor squares it.
      return Darkened(Before, StripFactor((K - H) / (H / 3.0L)));
    });
  }
}

TEST(StripShadows, FillKindFillsWithTheCanvasBrushRightAndBottomExcluded) {
  TBitmap Bitmap;
  PaintFrameBitmap(Bitmap, 50, 50, Background);
  // The fill takes its colour from the canvas, so the brush has to be set before the strips are
  // drawn.
  Bitmap.Canvas().Brush().SetColor(clGreen);
  DrawRightShadow(Bitmap.Canvas(), &Bitmap, 40, 2, 45, 30, IEShadowFill);
  DrawBottomShadow(Bitmap.Canvas(), &Bitmap, 2, 40, 30, 44, IEShadowFill);
  const TIEColorBGR Green{0, 128, 0};
  ExpectPicture(Bitmap, [&](std::int32_t X, std::int32_t Y, TIEColorBGR Before) {
    // Right: (40, 2 + 6) - (45, 31); bottom: (2 + 5, 40) - (31, 44).
    const bool Right = X >= 40 && X < 45 && Y >= 8 && Y < 31;
    // The strip is 44 - 40 + 1 = 5 high, which moves its left edge from 2 to 7. Row 44 stays as it
    // was, although the darkening kind would count it in.
    const bool Bottom = X >= 7 && X < 31 && Y >= 40 && Y < 44;
    return Right || Bottom ? Green : Before;
  });
}

std::uint8_t GradientLevel(long double Exponent) {
  // Exponent 0 gives 255 / e = 93.8, cut to 93. The clamp keeps the value within a byte before the
  // cast.
  return static_cast<std::uint8_t>(std::clamp(std::trunc(std::exp(Exponent) / E * 255), 0.0L, 255.0L));
}

TEST(StripShadows, GradientKindPaintsGreysCutAtTheFarEnd) {
  TBitmap Bitmap;
  PaintFrameBitmap(Bitmap, 60, 60, Background);
  // Right: W = 6, H = 30; bottom: W = 25, H = 5.
  DrawRightShadow(Bitmap.Canvas(), &Bitmap, 40, 2, 45, 31, IEShadowGradient);
  DrawBottomShadow(Bitmap.Canvas(), &Bitmap, 2, 45, 26, 49, IEShadowGradient);
  ExpectPicture(Bitmap, [&](std::int32_t X, std::int32_t Y, TIEColorBGR Before) {
    const std::int32_t I = Y - 2;
    const std::int32_t J = X - 40;
    // Unlike the darkening kind, the gradient covers one row and one column more than H and W. The
    // cut begins at row 26, which starts at column 1, and row 30 starts at column 5.
    if (I >= 0 && I <= 30 && J >= std::max(0, I - (30 - 6 + 1)) && J <= 6) {
      // The lighter of two ramps wins: one rises across the strip from 93 to 255, the other falls
      // along it from 255 and reaches 93 after a third of the length.
      return Grey(std::max(GradientLevel(J / 6.0L), GradientLevel((30 - 3.0L * I) / 30)));
    }
    const std::int32_t Column = X - 2;
    const std::int32_t Row = Y - 45;
    // The same cut with the axes exchanged: column 22 starts at row 1, and column 25 at row 4.
    if (Column >= 0 && Column <= 25 && Row >= std::max(0, Column - (25 - 5 + 1)) && Row <= 5) {
      return Grey(std::max(GradientLevel(Row / 5.0L), GradientLevel((25 - 3.0L * Column) / 25)));
    }
    return Before;
  });
  // Next to the image's corner the grey is full white, at the strip's
  // outer edge too.
  EXPECT_EQ(FramePixelAt(Bitmap, 40, 2), Grey(255));
  EXPECT_EQ(FramePixelAt(Bitmap, 46, 2), Grey(255));
}

TEST(StripShadows, PixelsBeyondTheBackingBitmapAreDarkenedThroughTheCanvas) {
  // The canvas is larger than the bitmap handed in as its backing: the part
  // of the strip inside that bitmap changes there, the rest on the canvas.
  TBitmap Surface;
  PaintFrameBitmap(Surface, 40, 60, Background);
  TBitmap Backing;
  // Both bitmaps carry the same background, so one Strip expectation serves either of them.
  PaintFrameBitmap(Backing, 40, 30, Background);
  DrawRightShadow(Surface.Canvas(), &Backing, 30, 5, 35, 50, IEShadowDarken);
  const auto Strip = [](std::int32_t X, std::int32_t Y, TIEColorBGR Before) {
    const std::int32_t H = X - 30;
    if (H < 0 || H >= 6 || Y < 11 || Y > 50 - 6 + H + 3) return Before;
    return Darkened(Before, StripFactor((6 - H) / 2.0L));
  };
  ExpectPicture(Surface, [&](std::int32_t X, std::int32_t Y, TIEColorBGR Before) {
    // Rows above 30 exist in the backing bitmap and are changed there, so the surface must still
    // show them untouched.
    return Y < 30 ? Before : Strip(X, Y, Before);
  });
  ExpectPicture(Backing, Strip);
}

TEST(StripShadows, WithoutBackingBitmapTheCanvasAloneGivesTheSamePicture) {
  TBitmap Direct;
  PaintFrameBitmap(Direct, 40, 40, Background);
  TBitmap ThroughCanvas;
  PaintFrameBitmap(ThroughCanvas, 40, 40, Background);
  // The strip runs past the bitmap's bottom: those pixels are not there.
  DrawBottomShadow(Direct.Canvas(), &Direct, 3, 30, 38, 45, IEShadowDarken);
  // A null backing bitmap is allowed; the pixels are then reached through the canvas.
  DrawBottomShadow(ThroughCanvas.Canvas(), nullptr, 3, 30, 38, 45, IEShadowDarken);
  for (std::int32_t Y = 0; Y < 40; ++Y) {
    for (std::int32_t X = 0; X < 40; ++X) ASSERT_EQ(FramePixelAt(Direct, X, Y), FramePixelAt(ThroughCanvas, X, Y));
  }
  // Two unpainted bitmaps would be equal as well, so one pixel well inside the strip must have
  // changed.
  EXPECT_NE(FramePixelAt(Direct, 20, 35), Background(20, 35));
}

TEST(StripShadows, OtherKindsAndEmptyStripsPaintNothing) {
  TBitmap Bitmap;
  PaintFrameBitmap(Bitmap, 30, 30, Background);
  DrawRightShadow(Bitmap.Canvas(), &Bitmap, 10, 2, 15, 20, 0);
  DrawRightShadow(Bitmap.Canvas(), &Bitmap, 10, 2, 15, 20, 4);
  // Here X1 lies right of X2, and in the next call Y1 lies below Y2: a known kind with a negative
  // breadth paints nothing.
  DrawRightShadow(Bitmap.Canvas(), &Bitmap, 15, 2, 10, 20, IEShadowGradient);
  DrawBottomShadow(Bitmap.Canvas(), &Bitmap, 2, 20, 25, 15, IEShadowDarken);
  ExpectPicture(Bitmap, [](std::int32_t, std::int32_t, TIEColorBGR Before) { return Before; });
}

TEST(SoftShadowFrame, DarkensTheBandByTheBlurredPlaneAndLeavesTheInside) {
  TBitmap Bitmap;
  PaintFrameBitmap(Bitmap, 60, 50, Background);
  const std::int32_t Left = 10, Top = 12, Right = 39, Bottom = 29;
  DrawSoftShadowFrame(Bitmap, Left, Top, Right, Bottom);
  // The plane is asked for with both edges counted, 30 by 18 here, and carries a margin of 5
  // pixels around that size, hence the + 5 when it is read.
  const std::unique_ptr<TIEBitmap> Plane = SoftShadowPlane(Right - Left + 1, Bottom - Top + 1);
  ExpectPicture(Bitmap, [&](std::int32_t X, std::int32_t Y, TIEColorBGR Before) {
    const bool Band = X >= Left - 5 && X <= Right + 5 && Y >= Top - 5 && Y <= Bottom + 5;
    // Column Right and row Bottom do not belong to the inside, so the shadow covers them too.
    const bool Inside = X >= Left && X < Right && Y >= Top && Y < Bottom;
    if (!Band || Inside) return Before;
    const std::uint8_t P = Plane->GetPixel8(X - Left + 5, Y - Top + 5);
    return Darkened(Before, 1 - P / 255.0L);
  });
  // Deepest beside the bottom-right corner, where the shadow's shape reaches
  // two pixels further than at the top-left.
  TBitmap White;
  FillFrameBitmap(White, 60, 50, Grey(255));
  DrawSoftShadowFrame(White, Left, Top, Right, Bottom);
  EXPECT_LT(FramePixelAt(White, Right + 2, Bottom + 2).r, FramePixelAt(White, Left - 2, Top - 2).r);
  EXPECT_LT(FramePixelAt(White, Right + 1, Top + 9).r, FramePixelAt(White, Left - 1, Top + 9).r);
  EXPECT_LT(FramePixelAt(White, Right + 1, Bottom).r, 128);
  // Six pixels out is the first column past the band of five.
  EXPECT_EQ(FramePixelAt(White, Right + 6, Bottom), Grey(255));
}

TEST(SoftShadowFrame, RectanglesAtOrBeyondTheBitmapsEdgesAndEmptyOnes) {
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 30, 30, Grey(255));
  // Left lies right of Right in this call. In the next one the band starts at 35, beyond the 30
  // pixels of the bitmap.
  DrawSoftShadowFrame(Bitmap, 20, 20, 10, 25);
  DrawSoftShadowFrame(Bitmap, 40, 40, 60, 60);
  for (std::int32_t Y = 0; Y < 30; ++Y) {
    for (std::int32_t X = 0; X < 30; ++X) ASSERT_EQ(FramePixelAt(Bitmap, X, Y), Grey(255));
  }
  // Partly outside: the part inside is shaded, nothing is written outside.
  DrawSoftShadowFrame(Bitmap, -8, -8, 20, 20);
  DrawSoftShadowFrame(Bitmap, 27, 27, 50, 50);
  // Column 21 belongs to the first band alone, which spans 21 to 25 here, and column 26 to the
  // second alone, so each call is proved separately.
  EXPECT_LT(FramePixelAt(Bitmap, 21, 10).r, 255);
  EXPECT_LT(FramePixelAt(Bitmap, 26, 28).r, 255);
  EXPECT_EQ(FramePixelAt(Bitmap, 10, 10), Grey(255));
}

TEST(TextureBitmaps, StripesRepeatEveryFourRows) {
  TBitmap Bitmap;
  PaintStripedBitmap(Bitmap, 7, 11);
  ASSERT_EQ(Bitmap.PixelFormat(), pf24bit);
  ASSERT_EQ(Bitmap.Width(), 7);
  ASSERT_EQ(Bitmap.Height(), 11);
  const std::uint8_t Levels[4] = {240, 251, 255, 251};
  for (std::int32_t Y = 0; Y < 11; ++Y) {
    // Eleven rows are two full periods and three rows of a third.
    for (std::int32_t X = 0; X < 7; ++X) ASSERT_EQ(FramePixelAt(Bitmap, X, Y), Grey(Levels[Y % 4]));
  }
}

TEST(TextureBitmaps, GrainRaisesTheRampByRunsOfRandomOffsets) {
  constexpr std::int32_t Width = 150;
  constexpr std::int32_t Height = 6;
  // The ramp: exp(-4.5 t²) scaled so that its top is 208 and 0 would be 160.
  std::vector<long double> Curve(Width);
  for (std::int32_t J = 0; J < Width; ++J) {
    const long double T = 2.0L * J / Width - 1;
    // At the left edge t is -1 and the curve 0.011, which gives 160.5 and so level 160; at column
    // 75 t is 0 and the level 208.
    Curve[J] = std::exp(-4.5L * T * T);
  }
  const long double Top = *std::max_element(Curve.begin(), Curve.end());
  SetRandSeed(2024);
  TBitmap Bitmap;
  PaintGrainBitmap(Bitmap, Width, Height);
  ASSERT_EQ(Bitmap.PixelFormat(), pf24bit);

  // The same seed again lets the loop below replay the random numbers the painter drew.
  SetRandSeed(2024);
  std::int32_t Offset = 0;
  std::int32_t Run = 0;
  std::int32_t Raised = 0;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const auto Ramp = static_cast<std::int32_t>(Curve[X] / Top * 48 + 160);
      const TIEColorBGR Pixel = FramePixelAt(Bitmap, X, Y);
      // The ramp is computed separately here, so its truncation may land one level apart.
      ASSERT_NEAR(Pixel.r, Ramp + Offset, 1) << X << ", " << Y;
      ASSERT_EQ(Pixel, Grey(Pixel.r));
      // Counts only pixels that stand out by more than this tolerance.
      Raised += Pixel.r > Ramp + 1 ? 1 : 0;
      // One number is drawn for every pixel and a second one when a run ends. The calls must keep
      // this order, or all later offsets go astray. A new offset starts with the next pixel.
      if (++Run > Random(Width) + 100) {
        Offset = Random(11);
        Run = 0;
      }
    }
  }
  EXPECT_GT(Raised, Width);
  // The first run lasts more than 100 pixels with offset 0, so both of these pixels show the bare
  // ramp.
  EXPECT_EQ(FramePixelAt(Bitmap, 0, 0), Grey(160));
  EXPECT_EQ(FramePixelAt(Bitmap, Width / 2, 0), Grey(208));
}

TEST(TextureBitmaps, NegativeSizesRaise) {
  TBitmap Bitmap;
  EXPECT_THROW(PaintStripedBitmap(Bitmap, -1, 4), EInvalidGraphic);
  EXPECT_THROW(PaintGrainBitmap(Bitmap, 4, -1), EInvalidGraphic);
  // Zero is a valid size and gives an empty bitmap instead of an exception.
  PaintGrainBitmap(Bitmap, 0, 3);
  EXPECT_EQ(Bitmap.Width(), 0);
  PaintStripedBitmap(Bitmap, 5, 0);
  EXPECT_EQ(Bitmap.Height(), 0);
}

}  // namespace
