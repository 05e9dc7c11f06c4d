/*
 * Compares exact quarter turns and shear-based turns with positions worked out independently of
 * them. A test fills a source with distinct pixels, turns a copy, and hands ExpectPixelsFrom a
 * function that answers which source pixel belongs at a result position. Angles between quarter
 * turns have no such exact answer, so those tests look at the result size, the set of colours and
 * the centre of a green mark. RotateShear and RotateShear8 work in place, so a source needed
 * afterwards is copied with Assign first.
 */
#include "ierotateshear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../foundation/iebitmap_testing.h"
#include "exceptions.h"
#include "ierotatebitbyte.h"
#include "ierotatequarter.h"
#include "imaging/bitmappixels.h"
#include "testcolours.h"

namespace {

// The fields run blue, green, red, so the leading 255 is the blue channel; ColorsOf lists this
// colour as {0, 0, 255}.
constexpr TIEColorBGR Blue = {255, 0, 0};
constexpr TIEColorBGR Green = {0, 255, 0};

// Answers the source pixel for a result pixel: result row Y reads source column Y, from the bottom
// up as X grows. With a source of height 2, result (0, 0) comes from (0, 1), the bottom-left
// pixel.
TSourcePosition Clockwise(std::int32_t SourceHeight) {
  return [SourceHeight](std::int32_t X, std::int32_t Y) { return std::pair{Y, SourceHeight - 1 - X}; };
}
// Result column X reads source row X, starting at the source's right edge. With a source of width
// 4, result (0, 0) comes from (3, 0).
TSourcePosition CounterClockwise(std::int32_t SourceWidth) {
  return [SourceWidth](std::int32_t X, std::int32_t Y) { return std::pair{SourceWidth - 1 - Y, X}; };
}
TSourcePosition HalfTurn(std::int32_t SourceWidth, std::int32_t SourceHeight) {
  return [=](std::int32_t X, std::int32_t Y) { return std::pair{SourceWidth - 1 - X, SourceHeight - 1 - Y}; };
}

void FillColor(TIEBitmap& Bitmap, TIEColorBGR Color) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Bitmap.SetPixelBGR(X, Y, Color);
  }
}

// Triples are stored as red, green, blue, the reverse of the field order in TIEColorBGR. The set
// drops duplicates, so its size is the number of distinct colours.
std::set<std::tuple<int, int, int>> ColorsOf(TIEBitmap& Bitmap) {
  std::set<std::tuple<int, int, int>> Colors;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIEColorBGR C = Bitmap.GetPixelBGR(X, Y);
      Colors.insert({C.r, C.g, C.b});
    }
  }
  return Colors;
}

// The 1-bit widths 13, 2 and 21 are not multiples of 8, nor are the heights 3, 9 and 5 that become
// widths, so rows end inside a byte before and after the turn.
TEST(RotateQuarter, TurnsEveryFormatExactly) {
  const struct {
    TIEBitmapPixelFormat Format;
    std::int32_t Width, Height;
    bool InFile;
  } Cases[] = {{ie1g, 13, 3, false},   {ie1g, 2, 9, false},     {ie8g, 4, 3, false},    {ie8p, 3, 2, false},
               {ie24RGB, 4, 2, false}, {ieGray16, 3, 5, false}, {ieRGB48, 2, 3, false}, {ieCMYK, 3, 2, false},
               {ie32f, 2, 2, false},   {ie24RGB, 9, 7, true},   {ie1g, 21, 5, true}};
  for (const auto& C : Cases) {
    TIEBitmap Source;
    // The threshold has to be set before the allocation, which picks the storage; the location
    // check below confirms that the case really runs on a file.
    if (C.InFile) Source.FileThreshold = 1;
    ASSERT_TRUE(Source.AllocatePixels(C.Width, C.Height, C.Format));
    ASSERT_EQ(Source.Location(), C.InFile ? ieTempFile : ieInMemory);
    FillDistinctPixels(Source, 3);
    const std::string What = "format " + std::to_string(C.Format) + (C.InFile ? " in file" : "");
    TIEBitmap Turned;
    RotateQuarterCW(Source, Turned);
    ExpectPixelsFrom(Turned, Source, C.Height, C.Width, Clockwise(C.Height), What + " clockwise");
    RotateQuarterCCW(Source, Turned);
    ExpectPixelsFrom(Turned, Source, C.Height, C.Width, CounterClockwise(C.Width), What + " counter-clockwise");
  }
}

TEST(RotateQuarter, CarriesThePalette) {
  TIEBitmap Source(3, 2, ie8p);
  Source.SetPaletteColor(200, MakeColorBGR(1, 2, 3));
  TIEBitmap Turned;
  RotateQuarterCW(Source, Turned);
  EXPECT_EQ(Turned.GetPixelFormat(), ie8p);
  EXPECT_TRUE(SameColorBGR(Turned.GetPaletteColor(200), MakeColorBGR(1, 2, 3)));
}

// A 4 × 2 picture turned by +90 shows the source's top-right pixel at the top
// left, by -90 its bottom-left pixel.
TEST(RotateShear, QuarterTurnsOfAFourByTwoPicture) {
  TIEBitmap Source(4, 2, ie24RGB);
  FillDistinctPixels(Source, 1);
  for (const auto& [Angle, TopLeftX, TopLeftY] : {std::tuple{90.0, 3, 0}, std::tuple{-90.0, 0, 1}}) {
    TIEBitmap Bitmap;
    Bitmap.Assign(&Source);
    RotateShear(Bitmap, false, Blue, Angle);
    ASSERT_EQ(Bitmap.GetWidth(), 2);
    ASSERT_EQ(Bitmap.GetHeight(), 4);
    EXPECT_EQ(TestPixelAt(Bitmap, 0, 0), TestPixelAt(Source, TopLeftX, TopLeftY)) << Angle;
  }
}

// Whole quarter turns are exact in every format, whatever the angle's form;
// the angle counts in thousandths of a degree modulo 360.
TEST(RotateShear, WholeQuarterTurnsAreExactInEveryFormat) {
  const std::int32_t W = 11, H = 3;
  // 450 and -270 both reduce to 90. 90.0009 degrees is 90000.9 thousandths, which has to be cut to
  // 90000; rounding to 90001 would miss the exact quarter turn.
  const std::vector<std::pair<double, TSourcePosition>> Angles = {{90, CounterClockwise(W)},
                                                                  {450, CounterClockwise(W)},
                                                                  {-270, CounterClockwise(W)},
                                                                  {90.0009, CounterClockwise(W)},
                                                                  {-90, Clockwise(H)},
                                                                  {270, Clockwise(H)},
                                                                  {180, HalfTurn(W, H)},
                                                                  {-180, HalfTurn(W, H)},
                                                                  {360.0004, Unmoved},
                                                                  {0.0004, Unmoved},
                                                                  {-720, Unmoved}};
  for (const TIEBitmapPixelFormat Format : {ie24RGB, ie8g, ieRGB48}) {
    TIEBitmap Source(W, H, Format);
    FillDistinctPixels(Source, 8);
    for (const auto& [Angle, SourceOf] : Angles) {
      for (const bool AntiAlias : {false, true}) {
        TIEBitmap Bitmap;
        Bitmap.Assign(&Source);
        RotateShear(Bitmap, AntiAlias, Blue, Angle);
        // Width and height swap at odd quarter turns only. 450 mod 180 is 90 and swaps; 360.0004
        // is cut to 360, leaves 0 and does not.
        const bool Swapped = std::fmod(std::trunc(std::fabs(Angle)), 180.0) == 90;
        ExpectPixelsFrom(Bitmap, Source, Swapped ? H : W, Swapped ? W : H, SourceOf,
                         "format " + std::to_string(Format) + " angle " + std::to_string(Angle));
      }
    }
  }
}

// 1-bit images go to the 1-bit kernel, whose background is white only when
// the three channels of the background are all non-zero.
TEST(RotateShear, BilevelImagesTurnThroughTheOneBitKernel) {
  TIEBitmap Source(23, 9, ie1g);
  FillDistinctPixels(Source, 5);
  for (const double Angle : {90.0, -90.0, 180.0, 30.0, 0.0004}) {
    // A background of (1, 1, 1) is nearly black yet counts as white, while Blue has two zero
    // channels and does not: brightness plays no part.
    for (const auto& [Background, White] : {std::pair{MakeColorBGR(1, 1, 1), true}, std::pair{Blue, false}}) {
      TIEBitmap Sheared, Expected;
      Sheared.Assign(&Source);
      Expected.Assign(&Source);
      RotateShear(Sheared, true, Background, Angle);
      TCodecProgress Progress;
      Rotate1Bit(Expected, White, Progress, Angle);
      ExpectPixelsFrom(Sheared, Expected, Expected.GetWidth(), Expected.GetHeight(), Unmoved,
                       "angle " + std::to_string(Angle));
    }
  }
}

// The picture becomes 2 × 4 while its alpha stays 4 × 2 with the marked value in place, so a
// caller that uses alpha has to turn it separately.
TEST(RotateShear, LeavesTheAlphaChannelToTheCaller) {
  TIEBitmap Bitmap(4, 2, ie24RGB);
  Bitmap.GetAlphaBitmap()->SetPixel8(3, 0, 7);
  RotateShear(Bitmap, false, Blue, 90);
  ASSERT_EQ(Bitmap.GetWidth(), 2);
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetWidth(), 4);
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(3, 0), 7);
}

// A red picture with a green block near its top-right corner.
void BuildMarkedPicture(TIEBitmap& Bitmap, std::int32_t MarkX, std::int32_t MarkY) {
  ASSERT_TRUE(Bitmap.AllocatePixels(40, 20, ie24RGB));
  FillColor(Bitmap, Red);
  for (std::int32_t Y = MarkY - 1; Y <= MarkY + 1; ++Y) {
    for (std::int32_t X = MarkX - 1; X <= MarkX + 1; ++X) Bitmap.SetPixelBGR(X, Y, Green);
  }
}

// The centre of the green pixels.
std::pair<double, double> GreenCentre(TIEBitmap& Bitmap) {
  // Averages the coordinates of exactly matching pixels, so blended edge pixels do not count.
  // Finding none answers (-1, -1), a point outside the picture, instead of dividing by zero.
  double SumX = 0, SumY = 0;
  int Count = 0;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      if (SameColorBGR(Bitmap.GetPixelBGR(X, Y), Green)) {
        SumX += X;
        SumY += Y;
        ++Count;
      }
    }
  }
  return Count == 0 ? std::pair{-1.0, -1.0} : std::pair{SumX / Count, SumY / Count};
}

// Without antialiasing the shears only move pixels: no colour appears that
// was neither in the picture nor the background.
TEST(RotateShear, ThirtyDegreesWithoutAntialiasOnlyMovesPixels) {
  TIEBitmap Bitmap;
  BuildMarkedPicture(Bitmap, 34, 4);
  RotateShear(Bitmap, false, Blue, 30);
  // W1 = Round(20 tan 15° + 41) = 46, Hs = 3, H2 = Round(0.5 × 46 + 21) - 6 = 38,
  // Ts = Round(tan 15° × 21) = 6, W3 = Round(tan 15° × 38 + 47 - 12) = 45.
  EXPECT_EQ(Bitmap.GetWidth(), 45);
  EXPECT_EQ(Bitmap.GetHeight(), 38);
  const auto Expected = std::set<std::tuple<int, int, int>>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  EXPECT_EQ(ColorsOf(Bitmap), Expected);
  EXPECT_TRUE(SameColorBGR(Bitmap.GetPixelBGR(0, 0), Blue));
}

// The block lands where a true turn about the centre puts it: positive angles
// turn counter-clockwise on screen.
TEST(RotateShear, TurnsCounterClockwiseForPositiveAngles) {
  for (const double Angle : {30.0, -30.0, 12.5, -44.0, 120.0, -150.0, 200.0}) {
    for (const bool AntiAlias : {false, true}) {
      TIEBitmap Bitmap;
      BuildMarkedPicture(Bitmap, 34, 4);
      // Centres are taken between pixel positions: columns 0 to 39 have their middle at 19.5. The
      // mark then lies at DX = 14.5, DY = -5.5.
      const double CX = (40 - 1) / 2.0, CY = (20 - 1) / 2.0;
      RotateShear(Bitmap, AntiAlias, Blue, Angle);
      const double Theta = Angle * std::acos(-1.0) / 180;
      const double DX = 34 - CX, DY = 4 - CY;
      // The Y axis points down on screen, which sets the signs of the sine terms. For the 45 × 38
      // result at 30 degrees, X = 22 + 12.56 - 2.75 = 31.81 and Y = 18.5 - 7.25 - 4.76 = 6.49.
      const double ExpectedX = (Bitmap.GetWidth() - 1) / 2.0 + DX * std::cos(Theta) + DY * std::sin(Theta);
      const double ExpectedY = (Bitmap.GetHeight() - 1) / 2.0 - DX * std::sin(Theta) + DY * std::cos(Theta);
      const auto [FoundX, FoundY] = GreenCentre(Bitmap);
      // Rounded shifts and the one-pixel margins of the shears move it a little.
      EXPECT_NEAR(FoundX, ExpectedX, 2) << Angle << " antialias " << AntiAlias;
      EXPECT_NEAR(FoundY, ExpectedY, 2) << Angle << " antialias " << AntiAlias;
    }
  }
}

// A picture held in a temporary file (rows mapped one at a time) turns
// exactly as one held in memory.
TEST(RotateShear, FileBackedPicturesTurnAlike) {
  TEnoughDiskSpace Disk;
  TIEBitmap InMemory;
  BuildMarkedPicture(InMemory, 34, 4);
  TIEBitmap InFile;
  InFile.FileThreshold = 1;
  InFile.Assign(&InMemory);
  ASSERT_EQ(InFile.Location(), ieTempFile);
  RotateShear(InMemory, true, Blue, 123.4);
  RotateShear(InFile, true, Blue, 123.4);
  ExpectPixelsFrom(InFile, InMemory, InMemory.GetWidth(), InMemory.GetHeight(), Unmoved, "file-backed");
}

// Blending two equal pixels gives that pixel back, so a flat area keeps its
// colour (odd levels included); the edges get mixed colours.
TEST(RotateShear, AntialiasKeepsFlatAreasAndMixesEdges) {
  TIEBitmap Bitmap(30, 30, ie24RGB);
  // Odd levels expose a blend that cuts each share on its own: two halves of 101 would become 50 +
  // 50 = 100.
  FillColor(Bitmap, MakeColorBGR(101, 33, 255));
  RotateShear(Bitmap, true, White, 20);
  // The corners of this 11 × 11 window lie about 7 pixels from the centre, while the sides of the
  // 30-pixel square stay about 15 away at any angle, so no edge colour should enter it.
  const std::int32_t CX = Bitmap.GetWidth() / 2, CY = Bitmap.GetHeight() / 2;
  for (std::int32_t Y = CY - 5; Y <= CY + 5; ++Y) {
    for (std::int32_t X = CX - 5; X <= CX + 5; ++X) {
      ASSERT_TRUE(SameColorBGR(Bitmap.GetPixelBGR(X, Y), MakeColorBGR(101, 33, 255))) << X << "," << Y;
    }
  }
  EXPECT_GT(ColorsOf(Bitmap).size(), 2u);
}

TEST(RotateShear, ReportsProgressWithTheSender) {
  TIEBitmap Bitmap(40, 20, ie24RGB);
  TObject Sender;
  std::vector<std::int32_t> Reports;
  RotateShear(Bitmap, false, Blue, 30, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reports.push_back(Percent);
  });
  // One report per source row, per column of the first buffer and per result row.
  EXPECT_EQ(Reports.size(), 20u + 46u + 38u);
  // Reports start at 0 and stop short of 100, so a caller cannot wait for 100 as the sign of the
  // end.
  EXPECT_EQ(Reports.front(), 0);
  EXPECT_LT(Reports.back(), 100);
  EXPECT_GT(Reports.back(), 95);
  for (std::size_t I = 1; I < Reports.size(); ++I) EXPECT_LE(Reports[I - 1], Reports[I]);
}

// For 8-bit grey, 120 degrees is not split into a quarter turn and a remainder: the bitmap stays
// as it is, with no exception.
TEST(RotateShear, OtherFormatsTakeOnlyWholeQuarterTurns) {
  TIEBitmap Source(5, 3, ie8g);
  FillDistinctPixels(Source, 2);
  TIEBitmap Bitmap;
  Bitmap.Assign(&Source);
  RotateShear(Bitmap, false, Blue, 120);
  ExpectPixelsFrom(Bitmap, Source, 5, 3, Unmoved, "ie8g by 120");
}

TEST(RotateShear, RefusesAnglesThatAreNotNumbers) {
  TIEBitmap Bitmap(4, 2, ie24RGB);
  for (const double Angle : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(RotateShear(Bitmap, false, Blue, Angle), Exception);
    // RotateShear8 otherwise leaves ie24RGB alone, so the angle has to be refused before the
    // format is considered.
    EXPECT_THROW(RotateShear8(Bitmap, false, 0, Angle), Exception);
  }
  EXPECT_EQ(Bitmap.GetWidth(), 4);
  RotateShear(Bitmap, false, Blue, 1e300);  // huge but finite: some turn, no fault
  EXPECT_FALSE(Bitmap.IsVoid());
}

TEST(RotateShear8, ShearsEightBitImagesAndKeepsThePalette) {
  TIEBitmap Bitmap(40, 20, ie8p);
  for (std::int32_t Y = 0; Y < 20; ++Y) {
    for (std::int32_t X = 0; X < 40; ++X) Bitmap.SetPixel8(X, Y, X < 20 ? 3 : 4);
  }
  Bitmap.SetPaletteColor(3, MakeColorBGR(9, 8, 7));
  // The background here is the index 200, not a colour. Source size and angle equal those of the
  // colour test, hence the same 45 × 38 result.
  RotateShear8(Bitmap, false, 200, 30);
  EXPECT_EQ(Bitmap.GetWidth(), 45);
  EXPECT_EQ(Bitmap.GetHeight(), 38);
  std::set<int> Values;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Values.insert(Bitmap.GetPixel8(X, Y));
  }
  EXPECT_EQ(Values, (std::set<int>{3, 4, 200}));
  EXPECT_TRUE(SameColorBGR(Bitmap.GetPaletteColor(3), MakeColorBGR(9, 8, 7)));
}

TEST(RotateShear8, TurnsGreyImagesExactlyAndLeavesOtherFormats) {
  TIEBitmap Source(5, 3, ie8g);
  FillDistinctPixels(Source, 6);
  TIEBitmap Bitmap;
  Bitmap.Assign(&Source);
  RotateShear8(Bitmap, true, 0, -90);
  ExpectPixelsFrom(Bitmap, Source, 3, 5, Clockwise(3), "ie8g by -90");

  TIEBitmap Colour(5, 3, ie24RGB);
  FillDistinctPixels(Colour, 6);
  Bitmap.Assign(&Colour);
  // A quarter turn could be exact here, yet RotateShear8 leaves the colour picture as it is, where
  // RotateShear would turn it.
  RotateShear8(Bitmap, false, 0, 90);
  ExpectPixelsFrom(Bitmap, Colour, 5, 3, Unmoved, "ie24RGB");
}

}  // namespace
