/*
 * Tests Rotate1Bit and Rotate8Bit, which turn bitmaps of one and eight bits per pixel in place.
 * The angles 90, -90, 270, 180 and -180 must move pixels exactly and are compared with position
 * maps. The other finite angles tested, 0 included, are compared through ExpectTruncatedTurn with
 * TTruncatedReference, whose cut-off sines and separate truncations decide both the size and the
 * pixel choice. Since the functions overwrite their argument, the comparisons work on an assigned
 * copy and keep the source. Bitmaps of a format the function does not take, and alpha channels,
 * must come through unchanged.
 */
#include "ierotatebitbyte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../foundation/iebitmap_testing.h"
#include "exceptions.h"
#include "imaging/bitmappixels.h"

namespace {

// The general case written out pixel by pixel: result pixel (k, t) comes
// from the source through the sine and cosine truncated to four decimals.
struct TTruncatedReference {
  // Cosine and sine of the negated angle, each cut to four decimals; at 45 degrees they are 0.7071
  // and -0.7071.
  long double C, S;
  std::int32_t Width, Height;

  // Sizes are truncated, not rounded, so the cut sines can cost a row or column. A 10 × 7 source
  // at 90.0001 degrees has C = 0 and S = -0.9999, which gives 6.9993 and 9.999, hence 6 × 9 and
  // not 7 × 10.
  TTruncatedReference(double Angle, std::int32_t W, std::int32_t H) {
    const long double A = -static_cast<long double>(Angle) / 57.29577951308232L;
    C = std::trunc(std::cos(A) * 10000) / 10000;
    S = std::trunc(std::sin(A) * 10000) / 10000;
    Width = static_cast<std::int32_t>(std::trunc(std::fabs(W * C) + std::fabs(H * S)));
    Height = static_cast<std::int32_t>(std::trunc(std::fabs(W * S) + std::fabs(H * C)));
  }

  // The source position of result pixel (K, T) of a W × H source.
  std::pair<std::int32_t, std::int32_t> SourceOf(std::int32_t K, std::int32_t T, std::int32_t W, std::int32_t H) const {
    const long double U = K - (Width / 2.0L - 0.5L), V = T - (Height / 2.0L - 0.5L);
    // The two parts are truncated separately and then added; truncating the sum once would pick
    // other pixels. With W = 10 at angle 0, K = 5 gives trunc(4.5) + trunc(0.5) = 4, while
    // trunc(4.5 + 0.5) would give 5.
    const auto X =
        static_cast<std::int32_t>(std::trunc((W / 2.0L - 0.5L) + S * V)) + static_cast<std::int32_t>(std::trunc(C * U));
    const auto Y = static_cast<std::int32_t>(std::trunc((H / 2.0L - 0.5L) + C * V)) +
                   static_cast<std::int32_t>(std::trunc(S * -U));
    return {X, Y};
  }
};

// Result must be Source turned by Angle through the truncated sines, with
// Background outside the source.
void ExpectTruncatedTurn(TIEBitmap& Result, TIEBitmap& Source, double Angle, const TTestPixel& Background,
                         const std::string& What) {
  // W and H come from the unturned source, and the size is asserted before the loop so that the
  // coordinates used on Result exist.
  const std::int32_t W = Source.GetWidth(), H = Source.GetHeight();
  const TTruncatedReference Reference(Angle, W, H);
  ASSERT_EQ(Result.GetWidth(), Reference.Width) << What;
  ASSERT_EQ(Result.GetHeight(), Reference.Height) << What;
  for (std::int32_t T = 0; T < Reference.Height; ++T) {
    for (std::int32_t K = 0; K < Reference.Width; ++K) {
      const auto [X, Y] = Reference.SourceOf(K, T, W, H);
      const bool Inside = X >= 0 && X < W && Y >= 0 && Y < H;
      ASSERT_EQ(TestPixelAt(Result, K, T), Inside ? TestPixelAt(Source, X, Y) : Background)
          << What << " at " << K << "," << T;
    }
  }
}

// A progress record with no sender or callback set. Rotate1Bit takes the record as a modifiable
// argument, so callers store it in a variable first.
TCodecProgress NoProgress() { return {}; }

TEST(Rotate1Bit, ExactTurnsMoveEveryBit) {
  TIEBitmap Source(13, 5, ie1g);
  FillDistinctPixels(Source, 4);
  // The maps are written for the 13 × 5 source: 12 is the last column and 4 the last row. -90 and
  // 270 are the same turn and share a map.
  const struct {
    double Angle;
    bool Swapped;
    TSourcePosition SourceOf;
  } Cases[] = {
      {90, true,
       [](std::int32_t X, std::int32_t Y) {
         return std::pair{12 - Y, X};
       }},
      {-90, true,
       [](std::int32_t X, std::int32_t Y) {
         return std::pair{Y, 4 - X};
       }},
      {270, true,
       [](std::int32_t X, std::int32_t Y) {
         return std::pair{Y, 4 - X};
       }},
      {180, false,
       [](std::int32_t X, std::int32_t Y) {
         return std::pair{12 - X, 4 - Y};
       }},
      {-180, false,
       [](std::int32_t X, std::int32_t Y) {
         return std::pair{12 - X, 4 - Y};
       }},
  };
  for (const auto& C : Cases) {
    // An exact turn covers the whole result, so either background must give the same picture.
    for (const bool Background : {false, true}) {
      TIEBitmap Bitmap;
      Bitmap.Assign(&Source);
      TCodecProgress Progress = NoProgress();
      Rotate1Bit(Bitmap, Background, Progress, C.Angle);
      ExpectPixelsFrom(Bitmap, Source, C.Swapped ? 5 : 13, C.Swapped ? 13 : 5, C.SourceOf,
                       "angle " + std::to_string(C.Angle));
    }
  }
}

TEST(Rotate1Bit, QuarterTurnsUndoEachOtherAndHalfTurnMovesTheFirstPixelToTheLast) {
  TIEBitmap Source(13, 6, ie1g);
  FillDistinctPixels(Source, 9);
  TIEBitmap Bitmap;
  Bitmap.Assign(&Source);
  TCodecProgress Progress = NoProgress();
  // The first turn makes the bitmap 6 × 13 and the second brings it back to 13 × 6, with each
  // pixel where it began.
  Rotate1Bit(Bitmap, false, Progress, 90);
  Rotate1Bit(Bitmap, false, Progress, -90);
  ExpectPixelsFrom(
      Bitmap, Source, 13, 6,
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{X, Y};
      },
      "back");

  TIEBitmap Single(13, 6, ie1g);
  Single.FillAll(0);
  SetTestPixel(Single, 0, 0, {1});
  Rotate1Bit(Single, false, Progress, 180);
  EXPECT_EQ(TestPixelAt(Single, 12, 5), TTestPixel{1});
  EXPECT_EQ(TestPixelAt(Single, 0, 0), TTestPixel{0});
}

// Every other angle, 0 and 360 included, maps pixels back through the
// truncated sines; the background fills what falls outside.
TEST(Rotate1Bit, OtherAnglesFollowTheTruncatedSines) {
  // Even and odd sizes behave differently around the centre, and the one-pixel-wide source can
  // shrink to nothing.
  for (const auto& [W, H] : {std::pair{10, 7}, std::pair{33, 20}, std::pair{1, 9}}) {
    TIEBitmap Source(W, H, ie1g);
    FillDistinctPixels(Source, 5);
    for (const double Angle : {0.0, 360.0, 45.0, -30.0, 90.0001, 135.5, 200.0, -271.0}) {
      for (const bool Background : {false, true}) {
        TIEBitmap Bitmap;
        Bitmap.Assign(&Source);
        TCodecProgress Progress = NoProgress();
        Rotate1Bit(Bitmap, Background, Progress, Angle);
        const TTruncatedReference Reference(Angle, W, H);
        // The 1 × 9 source at 90.0001 degrees gets here: its height is trunc(1 * 0.9999 + 9 * 0) =
        // 0.
        if (Reference.Width < 1 || Reference.Height < 1) {
          // Nothing to hold the result: the bitmap stays.
          ExpectPixelsFrom(
              Bitmap, Source, W, H,
              [](std::int32_t X, std::int32_t Y) {
                return std::pair{X, Y};
              },
              "empty result");
          continue;
        }
        ExpectTruncatedTurn(Bitmap, Source, Angle, {static_cast<std::uint8_t>(Background)},
                            std::to_string(W) + "x" + std::to_string(H) + " angle " + std::to_string(Angle));
      }
    }
  }
}

// Follows from the separate truncations. Result columns 4 and 5 have offsets -0.5 and 0.5, both
// cut to 0, so both read source column 4. Column 9 has offset 4.5, cut to 4, and reads column 8,
// so the bit set in source column 9 disappears.
TEST(Rotate1Bit, AngleZeroRepeatsTheCentreColumnAndDropsTheLast) {
  TIEBitmap Bitmap(10, 1, ie1g);
  Bitmap.FillAll(0);
  SetTestPixel(Bitmap, 4, 0, {1});
  SetTestPixel(Bitmap, 9, 0, {1});
  TCodecProgress Progress = NoProgress();
  Rotate1Bit(Bitmap, false, Progress, 0);
  ASSERT_EQ(Bitmap.GetWidth(), 10);
  std::string Row;
  for (std::int32_t X = 0; X < 10; ++X) Row += TestPixelAt(Bitmap, X, 0)[0] != 0 ? '1' : '0';
  EXPECT_EQ(Row, "0000110000");
}

TEST(Rotate1Bit, FortyFiveDegreesOfAHundredSquareGives141) {
  TIEBitmap Bitmap(100, 100, ie1g);
  Bitmap.FillAll(1);
  TObject Sender;
  std::vector<std::int32_t> Reports;
  TCodecProgress Progress;
  Progress.Sender = &Sender;
  Progress.OnProgress = [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reports.push_back(Percent);
  };
  Rotate1Bit(Bitmap, false, Progress, 45);
  EXPECT_EQ(Bitmap.GetWidth(), 141);
  EXPECT_EQ(Bitmap.GetHeight(), 141);
  // The step per row is left in the caller's record after the turn. The last report is 140 *
  // 0.7092 = 99.29, cut to 99, so 100 is not reached.
  EXPECT_DOUBLE_EQ(Progress.PercentPerRow, 100.0 / 141);
  ASSERT_EQ(Reports.size(), 141u);
  EXPECT_EQ(Reports.front(), 0);
  EXPECT_EQ(Reports.back(), static_cast<std::int32_t>(140 * (100.0 / 141)));
  // Corners are outside the turned square, the centre inside.
  EXPECT_EQ(TestPixelAt(Bitmap, 0, 0), TTestPixel{0});
  // In the opposite corner, (0, 0), the reference gives X = 98 - 49 = 49 and Y = 0 - 49 = -49,
  // above the source.
  EXPECT_EQ(TestPixelAt(Bitmap, 140, 140), TTestPixel{0});
  EXPECT_EQ(TestPixelAt(Bitmap, 70, 70), TTestPixel{1});
}

TEST(Rotate1Bit, KeepsTheAlphaChannelAndLeavesOtherFormats) {
  TIEBitmap Bitmap(8, 4, ie1g);
  Bitmap.GetAlphaBitmap()->SetPixel8(7, 0, 9);
  TCodecProgress Progress = NoProgress();
  Rotate1Bit(Bitmap, false, Progress, 90);
  EXPECT_EQ(Bitmap.GetWidth(), 4);
  // The picture is now 4 wide but its alpha channel keeps the old 8, so the two sizes no longer
  // agree after a quarter turn.
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetWidth(), 8);
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(7, 0), 9);

  // An eight-bit bitmap passed to Rotate1Bit is left as it was, without an exception.
  TIEBitmap Grey(5, 3, ie8g);
  FillDistinctPixels(Grey, 1);
  TIEBitmap Copy;
  Copy.Assign(&Grey);
  Rotate1Bit(Copy, false, Progress, 30);
  ExpectPixelsFrom(
      Copy, Grey, 5, 3,
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{X, Y};
      },
      "ie8g");
}

TEST(Rotate1Bit, FileBackedBitmapsTurnAlike) {
  TEnoughDiskSpace Disk;
  TIEBitmap Source(37, 21, ie1g);
  FillDistinctPixels(Source, 3);
  TIEBitmap InFile;
  // Set before Assign, so that the copy goes to a temporary file; the ASSERT below confirms it
  // before anything is turned.
  InFile.FileThreshold = 1;
  InFile.Assign(&Source);
  ASSERT_EQ(InFile.Location(), ieTempFile);
  TCodecProgress Progress = NoProgress();
  Rotate1Bit(InFile, true, Progress, 33.3);
  ExpectTruncatedTurn(InFile, Source, 33.3, {1}, "file-backed");
}

TEST(Rotate8Bit, FollowsTheSameMappingsWithBytes) {
  for (const TIEBitmapPixelFormat Format : {ie8g, ie8p}) {
    TIEBitmap Source(11, 6, Format);
    FillDistinctPixels(Source, 2);
    if (Format == ie8p) Source.SetPaletteColor(17, MakeColorBGR(1, 2, 3));
    for (const double Angle : {90.0, -90.0, 270.0, 180.0, -180.0, 0.0, 30.0, -123.0}) {
      TIEBitmap Bitmap;
      Bitmap.Assign(&Source);
      // 201 is expected back unchanged as the pixel byte for both formats, so for ie8p it acts as
      // a palette index.
      Rotate8Bit(Bitmap, 201, Angle);
      const std::string What = "format " + std::to_string(Format) + " angle " + std::to_string(Angle);
      if (Angle == 90) {
        ExpectPixelsFrom(
            Bitmap, Source, 6, 11,
            [](std::int32_t X, std::int32_t Y) {
              return std::pair{10 - Y, X};
            },
            What);
      } else if (Angle == -90 || Angle == 270) {
        ExpectPixelsFrom(
            Bitmap, Source, 6, 11,
            [](std::int32_t X, std::int32_t Y) {
              return std::pair{Y, 5 - X};
            },
            What);
      } else if (Angle == 180 || Angle == -180) {
        ExpectPixelsFrom(
            Bitmap, Source, 11, 6,
            [](std::int32_t X, std::int32_t Y) {
              return std::pair{10 - X, 5 - Y};
            },
            What);
      } else {
        // Angle 0 also lands here, not among the exact turns. For this 11 × 6 source it still
        // changes nothing: the odd width has a whole-numbered centre, and rows add centre and
        // offset before truncating.
        ExpectTruncatedTurn(Bitmap, Source, Angle, {201}, What);
      }
      EXPECT_EQ(Bitmap.GetPixelFormat(), Format) << What;
      if (Format == ie8p) EXPECT_TRUE(SameColorBGR(Bitmap.GetPaletteColor(17), MakeColorBGR(1, 2, 3))) << What;
    }
  }
}

TEST(Rotate8Bit, LeavesOtherFormatsAndRefusesAnglesThatAreNotNumbers) {
  TIEBitmap Colour(5, 3, ie24RGB);
  FillDistinctPixels(Colour, 6);
  TIEBitmap Bitmap;
  Bitmap.Assign(&Colour);
  Rotate8Bit(Bitmap, 0, 90);
  ExpectPixelsFrom(
      Bitmap, Colour, 5, 3,
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{X, Y};
      },
      "ie24RGB");

  TIEBitmap Grey(5, 3, ie8g);
  TIEBitmap Bits(5, 3, ie1g);
  TCodecProgress Progress = NoProgress();
  // Each bitmap goes to the function that accepts its format, so the exception can only be about
  // the angle. The widths checked afterwards show that neither bitmap was altered in size.
  for (const double Angle : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Rotate8Bit(Grey, 0, Angle), Exception);
    EXPECT_THROW(Rotate1Bit(Bits, false, Progress, Angle), Exception);
  }
  EXPECT_EQ(Grey.GetWidth(), 5);
  EXPECT_EQ(Bits.GetWidth(), 5);
  // Huge but finite: some turn, no fault.
  Rotate8Bit(Grey, 0, 1e300);
  EXPECT_FALSE(Grey.IsVoid());
}

}  // namespace
