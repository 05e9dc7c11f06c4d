/*
 * Tests RotateInto, which turns one bitmap into another, RotateAnyFormat, which turns a bitmap in
 * place, and IsRightAngleMultiple. Quarter and half turns are checked against hand-written
 * position maps; other angles go through ExpectNearestTurn, which asks TNearestReference for the
 * expected size and for the source pixel behind each target pixel. The reference reads an unturned
 * source, so the in-place tests keep a separate copy of the picture. The two entry points differ
 * on alpha: RotateInto turns the channel along, while RotateAnyFormat leaves it at its old size.
 */
#include "ierotateany.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../foundation/iebitmap_testing.h"
#include "exceptions.h"
#include "ierotateangle.h"
#include "imaging/bitmappixels.h"

namespace {

// The nearest-pixel turn written out pixel by pixel.
struct TNearestReference {
  // W and H are the source size, TW and TH the size of the turned picture.
  std::int32_t W, H, TW, TH;
  long double Sin, Cos;

  // The target is the rounded bounding box of the turned source, so only the magnitudes of sine
  // and cosine count. A 21 × 8 source at 30 degrees gives 18.19 + 4 = 22.19, hence 22 wide, and
  // 10.5 + 6.93 = 17.43, hence 17 high.
  TNearestReference(double Angle, std::int32_t Width, std::int32_t Height) : W(Width), H(Height) {
    const long double Theta = Angle * 3.14159265358979323851L / 180;
    Sin = std::sin(Theta);
    Cos = std::cos(Theta);
    TW = static_cast<std::int32_t>(std::nearbyint(std::fabs(Cos) * W + std::fabs(Sin) * H));
    TH = static_cast<std::int32_t>(std::nearbyint(std::fabs(Sin) * W + std::fabs(Cos) * H));
  }

  // The source pixel of target (I, J); outside the source when none.
  std::pair<long double, long double> SourceOf(std::int32_t I, std::int32_t J) const {
    // Both centres lie at (size - 1) / 2, so an even size puts the centre between two pixels. For
    // a 13 × 4 source at 90 degrees the target is 4 × 13, and target (0, 0) maps to X = 6 + 6 = 12
    // and Y = -1.5 + 1.5 = 0, the top right source pixel.
    const long double SX = (W - 1) / 2.0L, SY = (H - 1) / 2.0L, TX = (TW - 1) / 2.0L, TY = (TH - 1) / 2.0L;
    return {std::nearbyint((I - TX) * Cos + SX - (J - TY) * Sin), std::nearbyint((I - TX) * Sin + SY + (J - TY) * Cos)};
  }
};

// Size and format are asserted first, because the pixel loop addresses Result by the reference's
// coordinates. A failed ASSERT leaves only this helper, so a caller's loop over angles carries on
// with its next case.
void ExpectNearestTurn(TIEBitmap& Result, TIEBitmap& Source, double Angle, const TTestPixel& Background,
                       const std::string& What) {
  const TNearestReference Reference(Angle, Source.GetWidth(), Source.GetHeight());
  ASSERT_EQ(Result.GetWidth(), Reference.TW) << What;
  ASSERT_EQ(Result.GetHeight(), Reference.TH) << What;
  ASSERT_EQ(Result.GetPixelFormat(), Source.GetPixelFormat()) << What;
  for (std::int32_t J = 0; J < Reference.TH; ++J) {
    for (std::int32_t I = 0; I < Reference.TW; ++I) {
      const auto [X, Y] = Reference.SourceOf(I, J);
      // The range check is made on the rounded long double values, before the conversion to
      // integers. A position of -0.4 rounds to negative zero and still counts as column 0.
      const bool Inside = X >= 0 && X < Reference.W && Y >= 0 && Y < Reference.H;
      const TTestPixel Expected =
          Inside ? TestPixelAt(Source, static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y)) : Background;
      ASSERT_EQ(TestPixelAt(Result, I, J), Expected) << What << " at " << I << "," << J;
    }
  }
}

// Whole quarter and half turns move every pixel of every format exactly.
TEST(RotateInto, RightAnglesAreExactInEveryFormat) {
  // Both are constants known at compile time, which lets the lambdas below use them without a
  // capture. Unequal sides make a mix-up of width and height show.
  const std::int32_t W = 13, H = 4;
  // Each map gives the source position for a target position. Angles that differ by whole turns
  // share a map: 450 and -270 behave as 90, -540 as 180 and 720 as 0.
  const std::vector<std::pair<double, TSourcePosition>> Angles = {{90,
                                                                   [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{W - 1 - Y, X};
                                                                   }},
                                                                  {-270,
                                                                   [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{W - 1 - Y, X};
                                                                   }},
                                                                  {450,
                                                                   [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{W - 1 - Y, X};
                                                                   }},
                                                                  {-90,
                                                                   [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{Y, H - 1 - X};
                                                                   }},
                                                                  {270,
                                                                   [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{Y, H - 1 - X};
                                                                   }},
                                                                  {180,
                                                                   [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{W - 1 - X, H - 1 - Y};
                                                                   }},
                                                                  {-540,
                                                                   [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{W - 1 - X, H - 1 - Y};
                                                                   }},
                                                                  {0,
                                                                   [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{X, Y};
                                                                   }},
                                                                  {720, [](std::int32_t X, std::int32_t Y) {
                                                                     return std::pair{X, Y};
                                                                   }}};
  for (const TIEBitmapPixelFormat Format : {ie1g, ie8g, ie8p, ieGray16, ie24RGB, ie32f, ieCMYK, ieRGB48, ieRGB32}) {
    TIEBitmap Source(W, H, Format);
    FillDistinctPixels(Source, 11);
    for (const auto& [Angle, SourceOf] : Angles) {
      TIEBitmap Target;
      RotateInto(Source, Target, 0, Angle);
      // Odd multiples of 90 leave a remainder of 90 and exchange the sides: 450 leaves 90, while
      // 540 and 720 leave 0.
      const bool Swapped = std::fmod(std::fabs(Angle), 180.0) == 90;
      ExpectPixelsFrom(Target, Source, Swapped ? H : W, Swapped ? W : H, SourceOf,
                       "format " + std::to_string(Format) + " angle " + std::to_string(Angle));
    }
  }
}

TEST(RotateInto, OtherAnglesTakeTheNearestSourcePixel) {
  // Background is the argument handed to RotateInto, Filled the bytes expected where no source
  // pixel lands. For ie8g the colour 0x5A5A5A becomes the byte 0x5A, which is 90; for ie1g the
  // value 1 is expected to come out as 0. TTestPixel(6, 0) in round brackets means six zero bytes,
  // where braces would give the two values 6 and 0.
  const struct {
    TIEBitmapPixelFormat Format;
    double Background;
    TTestPixel Filled;
  } Cases[] = {
      {ie24RGB, 0x00FF00, {0, 255, 0}}, {ie8g, 0x5A5A5A, {90}}, {ie1g, 1, {0}}, {ieRGB48, 0, TTestPixel(6, 0)}};
  for (const auto& C : Cases) {
    TIEBitmap Source(21, 8, C.Format);
    FillDistinctPixels(Source, 3);
    // 0.5 and 89.9 lie close to exact turns yet must still follow the nearest-pixel mapping, and
    // 100 and 225 bring in a negative cosine.
    for (const double Angle : {30.0, -60.5, 100.0, 225.0, 0.5, 89.9}) {
      TIEBitmap Target;
      RotateInto(Source, Target, C.Background, Angle);
      ExpectNearestTurn(Target, Source, Angle, C.Filled,
                        "format " + std::to_string(C.Format) + " angle " + std::to_string(Angle));
    }
  }
}

TEST(RotateInto, FortyFiveDegreesOfAHundredSquare) {
  TIEBitmap Source(100, 100, ie24RGB);
  Source.FillAll(0xFFFFFF);
  TIEBitmap Target;
  TObject Sender;
  std::vector<std::int32_t> Reports;
  RotateInto(Source, Target, 0x0000FF, 45, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reports.push_back(Percent);
  });
  // The side is 100 * (0.7071 + 0.7071) = 141.42, rounded to 141.
  ASSERT_EQ(Target.GetWidth(), 141);
  ASSERT_EQ(Target.GetHeight(), 141);
  // The corners fall outside the source: target (0, 0) maps to about (49.5, -49.5). The background
  // 0x0000FF has to read back as MakeColorBGR(255, 0, 0), so its low byte is the first argument
  // there.
  for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{140, 0}, std::pair{0, 140}, std::pair{140, 140}}) {
    EXPECT_TRUE(SameColorBGR(Target.GetPixelBGR(X, Y), MakeColorBGR(255, 0, 0))) << X << "," << Y;
  }
  EXPECT_TRUE(SameColorBGR(Target.GetPixelBGR(70, 70), MakeColorBGR(255, 255, 255)));
  // One report is expected per target row, and the count is asserted before Reports[70] is read.
  // Row 70 reports 7000 / 141 in integer division, which is 49.
  ASSERT_EQ(Reports.size(), 141u);
  EXPECT_EQ(Reports[70], 70 * 100 / 141);
}

// Since 13 columns do not fill whole bytes, reversing bytes alone would not put the bits in the
// right columns. Source (0, 0) must arrive at (12, 2) and (3, 1) at (9, 1).
TEST(RotateInto, HalfTurnOfABilevelImageReversesRowsAndBits) {
  TIEBitmap Source(13, 3, ie1g);
  Source.FillAll(0);
  SetTestPixel(Source, 0, 0, {1});
  SetTestPixel(Source, 3, 1, {1});
  TIEBitmap Target;
  RotateInto(Source, Target, 0, 180);
  std::vector<std::string> Rows;
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    std::string Row;
    for (std::int32_t X = 0; X < 13; ++X) Row += TestPixelAt(Target, X, Y)[0] != 0 ? '1' : '0';
    Rows.push_back(Row);
  }
  EXPECT_EQ(Rows, (std::vector<std::string>{"0000000000000", "0000000001000", "0000000000001"}));
}

// The alpha channel turns with the picture, transparent where it grows; a
// target's stale alpha channel goes when the source has none.
TEST(RotateInto, TheAlphaChannelFollows) {
  TIEBitmap Source(9, 5, ie24RGB);
  FillDistinctPixels(Source, 2);
  // Calling GetAlphaBitmap on a fresh bitmap is how these tests obtain an alpha channel; Plain
  // below never calls it.
  FillDistinctPixels(*Source.GetAlphaBitmap(), 8);
  TIEBitmap Target;
  RotateInto(Source, Target, 0, 37);
  ASSERT_TRUE(Target.HasAlpha());
  ExpectNearestTurn(*Target.GetAlphaBitmap(), *Source.GetAlphaBitmap(), 37, {0}, "alpha");
  // Target still holds the 37-degree result, so this call must also replace old pixels and an old
  // alpha channel of another size.
  RotateInto(Source, Target, 0, 90);
  ExpectPixelsFrom(
      *Target.GetAlphaBitmap(), *Source.GetAlphaBitmap(), 5, 9,
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{8 - Y, X};
      },
      "alpha by 90");

  TIEBitmap Plain(9, 5, ie24RGB);
  // This has to come after the turns above, since the check means something only while Target
  // still carries their alpha channel.
  RotateInto(Plain, Target, 0, 37);
  EXPECT_FALSE(Target.HasAlpha());
}

TEST(RotateAnyFormat, TurnsInPlaceKeepingAlphaAndPalette) {
  TIEBitmap Source(12, 7, ie8p);
  FillDistinctPixels(Source, 4);
  Source.SetPaletteColor(9, MakeColorBGR(7, 8, 9));
  TIEBitmap Bitmap;
  Bitmap.Assign(&Source);
  // Only Bitmap gets this alpha mark, in its last pixel; Source stays untouched as the picture to
  // compare with.
  Bitmap.GetAlphaBitmap()->SetPixel8(11, 6, 3);
  RotateAnyFormat(Bitmap, 44, 33);
  // For ie8p the background 44 is expected back as the pixel byte itself. The picture grows from
  // 12 × 7 to 14 × 12, yet the alpha channel below must stay 12 wide.
  ExpectNearestTurn(Bitmap, Source, 33, {44}, "ie8p by 33");
  EXPECT_TRUE(SameColorBGR(Bitmap.GetPaletteColor(9), MakeColorBGR(7, 8, 9)));
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetWidth(), 12);
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(11, 6), 3);
}

TEST(RotateAnyFormat, FileBackedBitmapsTurnAlike) {
  TEnoughDiskSpace Disk;
  TIEBitmap Source(31, 17, ie24RGB);
  FillDistinctPixels(Source, 6);
  TIEBitmap InFile;
  // The threshold has to be set before Assign gives the bitmap its storage. The ASSERT on Location
  // stops the test if the pixels are not in a temporary file, because the rest would then prove
  // nothing about that case.
  InFile.FileThreshold = 1;
  InFile.Assign(&Source);
  ASSERT_EQ(InFile.Location(), ieTempFile);
  RotateAnyFormat(InFile, 0, -21);
  ExpectNearestTurn(InFile, Source, -21, {0, 0, 0}, "file-backed");
}

TEST(RotateAnyFormat, DegenerateArguments) {
  // A void bitmap is accepted by both functions: it stays void in place and leaves a void target,
  // without an exception.
  TIEBitmap Empty;
  RotateAnyFormat(Empty, 0, 30);
  EXPECT_TRUE(Empty.IsVoid());
  TIEBitmap Target;
  RotateInto(Empty, Target, 0, 30);
  EXPECT_TRUE(Target.IsVoid());

  TIEBitmap Single(1, 1, ie24RGB);
  RotateAnyFormat(Single, 0, 45);  // |cos| + |sin| >= 1: never an empty result
  EXPECT_EQ(Single.GetWidth(), 1);
  EXPECT_EQ(Single.GetHeight(), 1);

  TIEBitmap Bitmap(6, 4, ie8g);
  // An angle that is not finite must be refused with an exception, and the width checked after the
  // loop shows that the bitmap survived the refusals.
  for (const double Angle : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(RotateAnyFormat(Bitmap, 0, Angle), Exception);
    EXPECT_THROW(RotateInto(Bitmap, Target, 0, Angle), Exception);
  }
  EXPECT_EQ(Bitmap.GetWidth(), 6);
  RotateAnyFormat(Bitmap, 0, 1e300);  // huge but finite: some turn, no fault
  EXPECT_FALSE(Bitmap.IsVoid());
}

TEST(IsRightAngleMultiple, WholeMultiplesOfNinetyOnly) {
  // The test is exact, without tolerance, so 90.0000001 fails. 9e18 is 90 times 1e17 and is held
  // exactly by a double. 1e15 leaves 10 when divided by 90, so 1e15 + 45 leaves 55 and is no
  // multiple. NaN and infinity answer false here instead of throwing.
  const std::pair<double, bool> Cases[] = {{0, true},
                                           {90, true},
                                           {-90, true},
                                           {270, true},
                                           {360, true},
                                           {-450, true},
                                           {9e18, true},
                                           {45, false},
                                           {90.0000001, false},
                                           {1e15 + 45, false},
                                           {std::numeric_limits<double>::quiet_NaN(), false},
                                           {std::numeric_limits<double>::infinity(), false}};
  for (const auto& [Angle, Expected] : Cases) EXPECT_EQ(IsRightAngleMultiple(Angle), Expected) << Angle;
}

}  // namespace
