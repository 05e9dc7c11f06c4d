/*
 * Tests conversions between RGB and HSL, reordering of the channels of 24-bit pixels, and
 * histogram matching for one channel or a whole image. The conversions are held against
 * hand-worked values and against a second implementation written here. The bitmap tests mostly
 * change a copy and compare it with the original, so that untouched samples are checked along with
 * changed ones. Channel numbers follow the byte order of a 24-bit pixel: 0 is blue, 1 green and 2
 * red.
 */
#include "iecolormodels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "imaging/bitmappixels.h"
#include "testcolours.h"

namespace {

// Hue is a fraction of a full turn, so pure green has 1/3; saturation and lightness run from 0 to
// 1.
struct THSL {
  double H, S, L;
};

// The textbook definition (chroma, hexagonal hue modulo 6, S = C / (1 − |2L − 1|)),
// written independently of the library's case analysis.
THSL TextbookHSL(TIEColorBGR Color) {
  const double R = Color.r / 255.0, G = Color.g / 255.0, B = Color.b / 255.0;
  const double Max = std::fmax(R, std::fmax(G, B)), Min = std::fmin(R, std::fmin(G, B));
  const double Chroma = Max - Min, L = (Max + Min) / 2;
  // Greys leave here because both later divisions would fail for them: chroma is the divisor for
  // hue, and black and white also make 1 - |2L - 1| zero.
  if (Chroma == 0) return {0, 0, L};
  // Adding 6 before the remainder keeps hues just below red positive: (255, 0, 1) gives 6 - 1/255
  // instead of -1/255. Red is compared first, so magenta, where red and blue tie, gets sextant 5
  // and hue 5/6.
  const double Sextant = Max == R   ? std::fmod((G - B) / Chroma + 6, 6)
                         : Max == G ? (B - R) / Chroma + 2
                                    : (R - G) / Chroma + 4;
  return {Sextant / 6, Chroma / (1 - std::fabs(2 * L - 1)), L};
}

// Splits the colour into chroma, a middle channel X and an offset M that is added to all three
// channels. With H = 1/12, S = 1 and L = 0.5 the sextant is 0.5, chroma 1, X 0.5 and M 0, which
// gives red 255, green 128 and blue 0. The caller passes hues from 0 up to just below 1.
TIEColorBGR TextbookRGB(double H, double S, double L) {
  const double Chroma = (1 - std::fabs(2 * L - 1)) * S, Sextant = H * 6;
  const double X = Chroma * (1 - std::fabs(std::fmod(Sextant, 2) - 1)), M = L - Chroma / 2;
  double R = 0, G = 0, B = 0;
  switch (static_cast<int>(Sextant) % 6) {
    case 0: R = Chroma, G = X; break;
    case 1: R = X, G = Chroma; break;
    case 2: G = Chroma, B = X; break;
    case 3: G = X, B = Chroma; break;
    case 4: R = X, B = Chroma; break;
    default: R = Chroma, B = X; break;
  }
  // lround takes halves away from zero, so 127.5 becomes 128.
  const auto Level = [M](double V) { return static_cast<std::uint8_t>(std::lround((V + M) * 255)); };
  return MakeColorBGR(Level(R), Level(G), Level(B));
}

// The last row shows the arithmetic: for (64, 32, 16) chroma is 48 and the sum of the extremes is
// 80, so S = 48/80, L = 40/255 and H = (32 - 16)/48/6 = 1/18.
TEST(RGBToHSL, KnownColours) {
  const struct {
    TIEColorBGR Color;
    double H, S, L;
  } Cases[] = {
      {MakeColorBGR(100, 100, 100), 0, 0, 100 / 255.0},
      {MakeColorBGR(0, 0, 0), 0, 0, 0},
      {MakeColorBGR(255, 255, 255), 0, 0, 1},
      {MakeColorBGR(255, 0, 0), 0, 1, 0.5},
      {MakeColorBGR(0, 255, 0), 1 / 3.0, 1, 0.5},
      {MakeColorBGR(0, 0, 255), 2 / 3.0, 1, 0.5},
      {MakeColorBGR(255, 0, 255), 5 / 6.0, 1, 0.5},                      // red and blue tie: red decides
      {MakeColorBGR(255, 0, 1), 1 - 1 / (6 * 255.0), 1, 0.5},            // negative hue wraps below 1
      {MakeColorBGR(255, 255, 128), 1 / 6.0, 1, (1 + 128 / 255.0) / 2},  // L above one half
      {MakeColorBGR(64, 32, 16), 1 / 18.0, 48 / 80.0, 40 / 255.0},       // L below one half
  };
  for (const auto& C : Cases) {
    // -1 lies outside the range of every result, so an output that is never written fails the
    // comparison.
    double H = -1, S = -1, L = -1;
    RGBToHSL(C.Color, H, S, L);
    EXPECT_NEAR(H, C.H, 1e-15) << DescribeColour(C.Color);
    EXPECT_NEAR(S, C.S, 1e-15) << DescribeColour(C.Color);
    EXPECT_NEAR(L, C.L, 1e-15) << DescribeColour(C.Color);
  }
}

TEST(RGBToHSL, AgreesWithTheTextbookDefinition) {
  // Steps of 5 and 3 both divide 255, so each channel meets its two extremes, and greys and ties
  // between channels occur as well.
  for (int R = 0; R < 256; R += 5) {
    for (int G = 0; G < 256; G += 5) {
      for (int B = 0; B < 256; B += 3) {
        const TIEColorBGR Color = MakeColorBGR(R, G, B);
        double H, S, L;
        RGBToHSL(Color, H, S, L);
        const THSL Expected = TextbookHSL(Color);
        ASSERT_NEAR(H, Expected.H, 1e-12) << DescribeColour(Color);
        ASSERT_NEAR(S, Expected.S, 1e-12) << DescribeColour(Color);
        ASSERT_NEAR(L, Expected.L, 1e-12) << DescribeColour(Color);
        // The tolerance above would let through a hue such as -1e-13; these two checks hold the
        // range to 0 inclusive and 1 exclusive.
        ASSERT_GE(H, 0);
        ASSERT_LT(H, 1);
      }
    }
  }
}

// The conversion must be exactly invertible on 24-bit colours: the blend
// operations go through HSL and back for every pixel.
TEST(HSLToRGB, GivesEveryColourBack) {
  // Red takes all 256 levels, green every third and blue every second, about 2.8 million colours
  // in place of 16.7 million. ASSERT ends the test at the first mismatch, so a broken conversion
  // does not print a message for each colour.
  for (int R = 0; R < 256; ++R) {
    for (int G = 0; G < 256; G += 3) {
      for (int B = 0; B < 256; B += 2) {
        const TIEColorBGR Color = MakeColorBGR(R, G, B);
        double H, S, L;
        RGBToHSL(Color, H, S, L);
        ASSERT_EQ(HSLToRGB(H, S, L), Color) << DescribeColour(Color);
      }
    }
  }
}

TEST(HSLToRGB, AgreesWithTheTextbookDefinition) {
  for (int HI = 0; HI < 36; ++HI) {
    for (int SI = 0; SI <= 10; ++SI) {
      for (int LI = 0; LI <= 12; ++LI) {
        // The 0.001 moves each hue off the sextant borders: HI = 6 gives sextant 1.006. The
        // largest hue is 35/36 + 0.001, about 0.973, so none of them wraps.
        const double H = HI / 36.0 + 0.001, S = SI / 10.0, L = LI / 12.0;
        const TIEColorBGR Got = HSLToRGB(H, S, L), Expected = TextbookRGB(H, S, L);
        const std::string What = "hsl(" + std::to_string(H) + "," + std::to_string(S) + "," + std::to_string(L) + ")";
        // The two formulas reach a channel by different arithmetic, so a value close to a half may
        // round to neighbouring levels.
        EXPECT_LE(std::abs(Got.r - Expected.r), 1) << What;
        EXPECT_LE(std::abs(Got.g - Expected.g), 1) << What;
        EXPECT_LE(std::abs(Got.b - Expected.b), 1) << What;
      }
    }
  }
}

// Hue wraps once, saturation and lightness are limited, NaN gives no garbage.
TEST(HSLToRGB, ArgumentsOutsideTheirRanges) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double H, S, L;
    TIEColorBGR Expected;
  } Cases[] = {
      {0, 0, 0.5, MakeColorBGR(128, 128, 128)},  // 127.5 rounds to the even 128
      {0.7, 0, 0.2, MakeColorBGR(51, 51, 51)},
      {-0.5, 1, 0.5, MakeColorBGR(0, 255, 255)},  // as hue 0.5
      {1.5, 1, 0.5, MakeColorBGR(0, 255, 255)},
      {1, 1, 0.5, MakeColorBGR(255, 0, 0)},
      {0, 2, 0.5, MakeColorBGR(255, 0, 0)},
      {0, -3, 0.5, MakeColorBGR(128, 128, 128)},
      {0.3, 0.4, -1, MakeColorBGR(0, 0, 0)},
      {0.3, 0.4, 7, MakeColorBGR(255, 255, 255)},
      {0.3, NaN, NaN, MakeColorBGR(0, 0, 0)},
      {NaN, 1, 0.5, MakeColorBGR(0, 0, 0)},  // no hue matches: every channel at the lower level
      {1e300, 1, 0.5, MakeColorBGR(0, 0, 0)},
      {-1e300, 1, 0.5, MakeColorBGR(0, 0, 0)},
  };
  // Results must match exactly, without the one level allowed on the grid above. One wrap takes
  // -0.5 and 1.5 to 0.5, which is cyan, but leaves ±1e300 far outside the range, and those rows
  // expect black.
  for (const auto& C : Cases) {
    EXPECT_EQ(HSLToRGB(C.H, C.S, C.L), C.Expected)
        << C.H << " " << C.S << " " << C.L << " gave " << DescribeColour(HSLToRGB(C.H, C.S, C.L));
  }
}

TEST(HueToRGBComponent, PiecewiseLevels) {
  const struct {
    double T, Expected;
  } Cases[] = {
      {0.1, 0.2 + 0.6 * 0.6},   // rising
      {0.25, 0.8},              // plateau
      {0.6, 0.2 + 0.6 * 0.4},   // falling
      {0.9, 0.2},               // floor
      {-0.9, 0.2 + 0.6 * 0.6},  // as 0.1
      {1.4, 0.8},               // as 0.4
      {-1.5, 0.2 + 0.6 * -3},   // wrapped once only: -0.5 extends the rising piece
  };
  // The lower level is 0.2 and the upper 0.8, and a sloping piece covers the difference of 0.6 in
  // a sixth of a turn. So 0.1 gives 0.2 + 0.6 × 0.6 = 0.56. For -1.5 one wrap leaves -0.5, and the
  // result of -1.6 shows that the function itself does not limit its value.
  for (const auto& C : Cases) EXPECT_NEAR(HueToRGBComponent(C.T, 0.2, 0.8), C.Expected, 1e-12) << C.T;
}

// The bytes of every pixel, row by row.
TEST(ReorderChannels, RewritesEveryPixelAfterTheOrder) {
  // Each letter names the source channel for the destination byte at its position, in either case.
  // Source bytes lie blue, green, red, so "RGB" swaps the outer two and "BGR" changes nothing. An
  // unknown or absent letter takes byte 0, as in "xyz" and "R", and a fourth letter is ignored.
  const struct {
    const char* Order;
    std::uint8_t Dest0, Dest1, Dest2;  // source byte of each destination byte
  } Cases[] = {
      {"RGB", 2, 1, 0}, {"rgb", 2, 1, 0}, {"bgr", 0, 1, 2}, {"BGR", 0, 1, 2}, {"GRB", 1, 2, 0},
      {"RRR", 2, 2, 2}, {"xyz", 0, 0, 0}, {"R", 2, 0, 0},   {"", 0, 0, 0},    {"GBRX", 1, 0, 2},
  };
  TIEBitmap Original(7, 3, ie24RGB);
  FillDistinctPixels(Original, 5);
  for (const bool InFile : {false, true}) {
    for (const auto& C : Cases) {
      TIEBitmap Bitmap;
      // Must be set before Assign, which allocates the pixels. The check of Location below makes
      // sure that both kinds of storage are really exercised.
      if (InFile) Bitmap.FileThreshold = 1;
      Bitmap.Assign(&Original);
      ASSERT_EQ(Bitmap.Location(), InFile ? ieTempFile : ieInMemory);
      ReorderChannels(Bitmap, C.Order);
      for (std::int32_t Y = 0; Y < 3; ++Y) {
        for (std::int32_t X = 0; X < 7; ++X) {
          // Taken from Original because Bitmap has already been rewritten in place.
          const TTestPixel Source = TestPixelAt(Original, X, Y);
          EXPECT_EQ(TestPixelAt(Bitmap, X, Y), (TTestPixel{Source[C.Dest0], Source[C.Dest1], Source[C.Dest2]}))
              << C.Order << " at " << X << "," << Y << " in file " << InFile;
        }
      }
    }
  }
}

// Pixels of another size would be read past the end of their rows.
TEST(ReorderChannels, LeavesOtherPixelSizesAlone) {
  // ieRGB48 and ieRGB32 hold colour channels too, yet they must come back unchanged.
  for (const TIEBitmapPixelFormat Format : {ie1g, ie8g, ie8p, ieGray16, ie32f, ieCMYK, ieRGB48, ieRGB32}) {
    TIEBitmap Original(5, 2, Format), Bitmap;
    FillDistinctPixels(Original, 3);
    Bitmap.Assign(&Original);
    ReorderChannels(Bitmap, "RGB");
    EXPECT_EQ(AllPixels(Bitmap), AllPixels(Original)) << "format " << static_cast<int>(Format);
  }
}

TEST(ReorderChannels, ReportsTheShareOfRowsBeforeEachRow) {
  TIEBitmap Bitmap(2, 3, ie24RGB);
  TObject Sender;
  std::vector<std::int32_t> Reported;
  ReorderChannels(Bitmap, "RGB", &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reported.push_back(Percent);
  });
  // The percentage is the row index × 100 / 3, truncated. It is reported before the row is
  // handled, so 100 does not appear.
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{0, 33, 66}));
}

// One channel's samples as 8-bit levels (16-bit ones by their high byte).
std::vector<std::int32_t> ChannelLevels(TIEBitmap& Bitmap, std::int32_t Channel) {
  std::vector<std::int32_t> Levels;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      if (Bitmap.GetPixelFormat() == ieRGB48) {
        const TIEColorRGB48 P = Bitmap.GetPixelBGR48(X, Y);
        Levels.push_back((Channel == 0 ? P.b : Channel == 1 ? P.g : P.r) >> 8);
      } else {
        const TIEColorBGR P = Bitmap.GetPixelBGR(X, Y);
        Levels.push_back(Channel == 0 ? P.b : Channel == 1 ? P.g : P.r);
      }
    }
  }
  return Levels;
}

// Writes the first row only, so the bitmap must be at least as wide as the list is long. Each
// pixel is read first so that green and red keep their values.
void SetBlueLevels(TIEBitmap& Bitmap, const std::vector<std::uint8_t>& Levels) {
  for (std::size_t I = 0; I < Levels.size(); ++I) {
    const auto X = static_cast<std::int32_t>(I);
    TIEColorBGR P = Bitmap.GetPixelBGR(X, 0);
    P.b = Levels[I];
    Bitmap.SetPixelBGR(X, 0, P);
  }
}

// Levels that are not listed stay at zero; a level listed twice would keep its last count, not the
// sum.
TIEChannelHistogram HistogramOf(const std::vector<std::pair<std::uint8_t, std::int64_t>>& Counts) {
  TIEChannelHistogram Histogram{};
  for (const auto& [Level, Count] : Counts) Histogram[Level] = Count;
  return Histogram;
}

// Worked by hand from the definition.
TEST(HistogramMatchChannel, EqualisesThenTakesTheFirstNearestReferenceLevel) {
  const struct {
    const char* What;
    std::vector<std::uint8_t> Target;
    TIEChannelHistogram Reference;
    std::int64_t ReferenceCount;
    std::vector<std::int32_t> Expected;
  } Cases[] = {
      // Reference levels 1..255 once each: the scaled cumulative count is the
      // level itself, so only the equalisation shows: 63.75 and 191.25 truncate.
      {"identity reference", {10, 20, 20, 30}, {}, 255, {63, 191, 191, 255}},
      // Reference 0, 0, 100, 200: cumulative 127.5 (0..99), 191.25 (100..199), 255.
      {"four-pixel reference", {10, 20, 20, 30}, HistogramOf({{0, 2}, {100, 1}, {200, 1}}), 4, {0, 100, 100, 200}},
      // Cumulative 0 (0..9), 50 (10..19), 100 (20..29), 255 (30..); the target's
      // level 0 equalises to 5 × 255 / 17 = 75, as near to 50 as to 100.
      {"tie",
       {0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
       HistogramOf({{10, 100}, {20, 100}, {30, 310}}),
       510,
       {10, 10, 10, 10, 10, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}},
  };
  // In the four-pixel row the target equalises to 63, 191, 191 and 255. The reference total
  // nearest to 63 is the 127.5 that starts at level 0, 191 meets 191.25 at level 100, and 255 is
  // first reached at level 200. In the tie row 75 is 25 away from both 50 and 100, and the lower
  // level, 10, wins.
  for (const auto& C : Cases) {
    TIEChannelHistogram Reference = C.Reference;
    // The identity row is recognised by its count of 255 and gets its histogram here. With level 0
    // empty and one pixel at each other level, the cumulative count at a level equals that level.
    // The comma keeps both assignments under the if.
    if (C.ReferenceCount == 255) Reference.fill(1), Reference[0] = 0;
    TIEBitmap Target(static_cast<std::int32_t>(C.Target.size()), 1, ie24RGB);
    FillDistinctPixels(Target, 9);
    // Saved before the blue levels are set, which leaves these two channels as they are.
    const std::vector<std::int32_t> Green = ChannelLevels(Target, 1), Red = ChannelLevels(Target, 2);
    SetBlueLevels(Target, C.Target);
    HistogramMatchChannel(Target, 0, Reference, C.ReferenceCount);
    EXPECT_EQ(ChannelLevels(Target, 0), C.Expected) << C.What;
    EXPECT_EQ(ChannelLevels(Target, 1), Green) << C.What;
    EXPECT_EQ(ChannelLevels(Target, 2), Red) << C.What;
  }
}

// 48-bit samples are matched by their high byte and hold the result × 257;
// channel 0 is the blue word, the last of the pixel.
TEST(HistogramMatchChannel, MatchesWideSamplesByTheirHighByte) {
  TIEBitmap Target(4, 1, ieRGB48);
  const std::uint16_t Blue[] = {0x0AFF, 0x1400, 0x1433, 0x1E01};  // high bytes 10, 20, 20, 30
  for (std::int32_t X = 0; X < 4; ++X) Target.SetPixelBGR48(X, 0, {0x1234, 0x5678, Blue[X]});
  TIEChannelHistogram Identity{};
  Identity.fill(1);
  Identity[0] = 0;
  HistogramMatchChannel(Target, 0, Identity, 255);
  // Multiplying by 257 repeats the byte in both halves of the word: 63 becomes 0x3F3F and 255
  // becomes 0xFFFF, so the full range is reached.
  const std::uint16_t Expected[] = {63 * 257, 191 * 257, 191 * 257, 255 * 257};
  for (std::int32_t X = 0; X < 4; ++X) {
    EXPECT_EQ(Target.GetPixelBGR48(X, 0), (TIEColorRGB48{0x1234, 0x5678, Expected[X]})) << X;
  }
}

TEST(HistogramMatchChannel, LeavesTheTargetAloneForWrongArguments) {
  TIEChannelHistogram Histogram{};
  // All six reference pixels sit at level 40, so a match that went ahead would show up as changed
  // samples.
  Histogram[40] = 6;
  const struct {
    const char* What;
    TIEBitmapPixelFormat Format;
    std::int32_t Channel;
    std::int64_t ReferenceCount;
  } Cases[] = {
      {"grey target", ie8g, 0, 6},  {"CMYK target", ieCMYK, 0, 6},          {"channel -1", ie24RGB, -1, 6},
      {"channel 3", ie24RGB, 3, 6}, {"no reference pixels", ie24RGB, 0, 0}, {"negative count", ieRGB48, 1, -6},
  };
  // Each row breaks one condition and keeps the other arguments valid, so a failure points at the
  // check concerned.
  for (const auto& C : Cases) {
    TIEBitmap Original(3, 2, C.Format), Target;
    FillDistinctPixels(Original, 7);
    Target.Assign(&Original);
    HistogramMatchChannel(Target, C.Channel, Histogram, C.ReferenceCount);
    EXPECT_EQ(AllPixels(Target), AllPixels(Original)) << C.What;
  }
  // A target without pixels has no total to scale by; the call must simply return.
  TIEBitmap Empty;
  HistogramMatchChannel(Empty, 0, Histogram, 6);
  EXPECT_EQ(Empty.GetWidth(), 0);
}

// A smooth picture whose channels use every level unevenly.
void FillSmoothPicture(TIEBitmap& Bitmap) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      // Green peaks at (255 + 2 × 255) × 255 / 765 = 255 in the 256 × 256 picture used below, so
      // it needs no remainder. Red wraps at 256, and the sine keeps blue between 1 and 255.
      Bitmap.SetPixelBGR(X, Y,
                         MakeColorBGR(static_cast<std::uint8_t>((X * X / 64 + Y) % 256),
                                      static_cast<std::uint8_t>((X + 2 * Y) * 255 / 765),
                                      static_cast<std::uint8_t>(128 + 127 * std::sin(X / 20.0 + Y / 30.0))));
    }
  }
}

// Equalising and then mapping back through the same histogram keeps the
// levels, except in sparse tails where truncated cumulative counts merge a
// few rare levels; the order of the levels never changes.
TEST(MatchHistograms, MatchingAnImageToItselfKeepsItsLevels) {
  TIEBitmap Reference(256, 256, ie24RGB), Target;
  FillSmoothPicture(Reference);
  Target.Assign(&Reference);
  MatchHistograms(Reference, Target);
  for (std::int32_t Channel = 0; Channel < 3; ++Channel) {
    const std::vector<std::int32_t> Before = ChannelLevels(Reference, Channel), After = ChannelLevels(Target, Channel);
    // Holds the result first seen for each source level, with -1 for levels that do not occur.
    // Later samples of that level must agree with it, which shows that the mapping depends on the
    // level alone and not on the position.
    std::vector<std::int32_t> LevelTo(256, -1);
    std::size_t Near = 0;
    for (std::size_t I = 0; I < Before.size(); ++I) {
      Near += std::abs(After[I] - Before[I]) <= 1;
      if (LevelTo[Before[I]] < 0) LevelTo[Before[I]] = After[I];
      ASSERT_EQ(After[I], LevelTo[Before[I]]) << "channel " << Channel << " sample " << I;
    }
    // At least 62259 of the 65536 samples must stay within one level.
    EXPECT_GE(Near, Before.size() * 95 / 100) << "channel " << Channel;
    std::int32_t Previous = 0;
    for (const std::int32_t Mapped : LevelTo) {
      if (Mapped < 0) continue;
      // Equal neighbours are allowed, since rare levels may merge; only a step down would break
      // the order.
      EXPECT_GE(Mapped, Previous) << "channel " << Channel;
      Previous = Mapped;
    }
  }
  // The same bitmap as both images: the reference is read before it changes.
  TIEBitmap Both;
  Both.Assign(&Reference);
  MatchHistograms(Both, Both);
  // Target was matched against a separate reference bitmap, so equality shows that sharing one
  // bitmap changes nothing.
  EXPECT_EQ(AllPixels(Both), AllPixels(Target));
}

// Matching carries the reference's distribution over: a full ramp matched to
// dark channels becomes dark, and a constant reference channel splits it at
// its middle; 48-bit targets alike.
TEST(MatchHistograms, TargetTakesOverTheReferenceDistribution) {
  TIEBitmap Reference(64, 4, ie24RGB);
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    // Red holds 0 to 63 evenly, green is 100 everywhere and blue holds 0 to 31 evenly; the
    // expected values below follow from this.
    for (std::int32_t X = 0; X < 64; ++X) Reference.SetPixelBGR(X, Y, MakeColorBGR(X, 100, X / 2));
  }
  for (const TIEBitmapPixelFormat Format : {ie24RGB, ieRGB48}) {
    TIEBitmap Target(256, 3, Format);
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < 256; ++X) {
        const auto Level = static_cast<std::uint8_t>(X);
        // The added 0 to 2 varies the low byte. Column 255 adds 0 and lands exactly on 65535, so
        // nothing overflows. Column 254 adds 2 to 0xFEFE and carries to 0xFF00, the one place
        // where the high byte moves.
        const auto Wide = static_cast<std::uint16_t>(Level * 257 + X % 3);
        if (Format == ie24RGB) {
          Target.SetPixelBGR(X, Y, MakeColorBGR(Level, Level, Level));
        } else {
          Target.SetPixelBGR48(X, Y, {Wide, Wide, Wide});
        }
      }
    }
    MatchHistograms(Reference, Target);
    const std::vector<std::int32_t> Blue = ChannelLevels(Target, 0), Green = ChannelLevels(Target, 1),
                                    Red = ChannelLevels(Target, 2);
    const std::string What = "format " + std::to_string(Format);
    for (std::int32_t X = 0; X < 256; ++X) {
      // The 256 target levels spread over 64 red and 32 blue reference levels, hence X / 4 and X /
      // 8. Truncation and nearest matching can shift the result by one: 200 equalises to 200,
      // closest to the 199 reached at reference level 49, not 50.
      ASSERT_LE(std::abs(Red[X] - X / 4), 1) << What << " at " << X;
      ASSERT_LE(std::abs(Blue[X] - X / 8), 1) << What << " at " << X;
      // The cumulative green reference is 0 below level 100 and 255 from there on. Level 127
      // equalises to 127, nearer to 0, and 128 equalises to 128, nearer to 255, so the split is
      // exact and needs no tolerance.
      ASSERT_EQ(Green[X], X < 128 ? 0 : 100) << What << " at " << X;
    }
  }
}

// A 48-bit image is accepted as a target in the test above but not as a reference.
TEST(MatchHistograms, NeedsATrueColourReferenceAndPixels) {
  TIEBitmap Original(4, 3, ie24RGB);
  FillDistinctPixels(Original, 2);
  const struct {
    const char* What;
    TIEBitmapPixelFormat ReferenceFormat;
    std::int32_t ReferenceWidth;
  } Cases[] = {{"grey reference", ie8g, 4}, {"48-bit reference", ieRGB48, 4}, {"empty reference", ie24RGB, 0}};
  for (const auto& C : Cases) {
    TIEBitmap Reference, Target;
    // Width 0 marks the row whose reference is never allocated and so stays without pixels.
    if (C.ReferenceWidth > 0) {
      ASSERT_TRUE(Reference.AllocatePixels(C.ReferenceWidth, 2, C.ReferenceFormat));
      FillDistinctPixels(Reference, 8);
    }
    Target.Assign(&Original);
    MatchHistograms(Reference, Target);
    EXPECT_EQ(AllPixels(Target), AllPixels(Original)) << C.What;
  }
  // The reverse case: the reference is valid and the target has no pixels.
  TIEBitmap Empty;
  MatchHistograms(Original, Empty);
  EXPECT_EQ(Empty.GetWidth(), 0);
}

}  // namespace
