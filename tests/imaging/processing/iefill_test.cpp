#include "iefill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "iegeometry.h"
#include "imaging/bitmappixels.h"
#include "testcolours.h"

namespace {

// A bitmap of every pixel different, in memory or (FileThreshold 0) in a
// temporary file, where a row stays valid only until the next row is asked.
void MakeDistinct(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format,
                  bool InFile = false) {
  if (InFile) Bitmap.FileThreshold = 0;
  Bitmap.AllocatePixels(Width, Height, Format);
  FillDistinctPixels(Bitmap, 5);
}

bool Inside(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return X >= X1 && X < X2 && Y >= Y1 && Y < Y2;
}

TEST(FillBitmapArea, PaintsOnlyTheRectangleWithX2AndY2LimitedToTheBitmap) {
  for (bool InFile : {false, true}) {
    TIEBitmap Bitmap;
    MakeDistinct(Bitmap, 9, 7, ie24RGB, InFile);
    TIEBitmap Before;
    MakeDistinct(Before, 9, 7, ie24RGB);
    const TIEColorBGR Color = MakeColorBGR(10, 20, 30);
    FillBitmapArea(Bitmap, 3, 2, 100, 100, Color);
    for (std::int32_t Y = 0; Y < 7; ++Y) {
      for (std::int32_t X = 0; X < 9; ++X) {
        const TTestPixel Expected =
            Inside(X, Y, 3, 2, 9, 7) ? TTestPixel{Color.b, Color.g, Color.r} : TestPixelAt(Before, X, Y);
        ASSERT_EQ(TestPixelAt(Bitmap, X, Y), Expected) << X << "," << Y << " in file " << InFile;
      }
    }
  }
}

// Callers are meant to pass a top-left corner inside the bitmap; one outside
// must not write before the rows.
TEST(FillBitmapArea, NegativeCornerIsKeptInsideTheBitmap) {
  TIEBitmap Bitmap(4, 3, ie24RGB);
  Bitmap.FillAll(0);
  FillBitmapArea(Bitmap, -5, -2, 2, 2, White);
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    for (std::int32_t X = 0; X < 4; ++X) {
      EXPECT_EQ(Bitmap.GetPixelBGR(X, Y), Inside(X, Y, 0, 0, 2, 2) ? White : Black) << X << "," << Y;
    }
  }
}

// Step = 100 / (rows − 0.5): the last row reports a little more than 100.
TEST(FillBitmapArea, ReportsProgressAfterEveryRow) {
  TIEBitmap Bitmap(5, 6, ie24RGB);
  TObject Sender;
  std::vector<std::int32_t> Reported;
  FillBitmapArea(
      Bitmap, 0, 2, 5, 6, White,
      [&](TObject* From, std::int32_t Percent) {
        EXPECT_EQ(From, &Sender);
        Reported.push_back(Percent);
      },
      &Sender);
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{28, 57, 85, 114}));
}

// A 1-bit pixel becomes white exactly when the colour's red is not 0; the
// bits around the run keep their values.
TEST(FillBitmapArea, BilevelTakesWhiteFromRedOnly) {
  struct TCase {
    TIEColorBGR Color;
    std::uint8_t Expected;
  };
  for (const TCase& Case : {TCase{MakeColorBGR(0, 0, 255), 0}, TCase{MakeColorBGR(255, 0, 0), 1},
                            TCase{MakeColorBGR(1, 0, 0), 1}, TCase{MakeColorBGR(0, 255, 255), 0}}) {
    TIEBitmap Bitmap;
    MakeDistinct(Bitmap, 21, 3, ie1g);
    TIEBitmap Before;
    MakeDistinct(Before, 21, 3, ie1g);
    FillBitmapArea(Bitmap, 3, 1, 19, 2, Case.Color, [](TObject*, std::int32_t) { ADD_FAILURE() << "no progress"; });
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < 21; ++X) {
        const TTestPixel Expected = Inside(X, Y, 3, 1, 19, 2) ? TTestPixel{Case.Expected} : TestPixelAt(Before, X, Y);
        ASSERT_EQ(TestPixelAt(Bitmap, X, Y), Expected) << X << "," << Y;
      }
    }
  }
}

TEST(FillBitmapArea, OtherFormatsAreLeftUnchanged) {
  for (TIEBitmapPixelFormat Format : {ie8g, ie8p, ieGray16, ieCMYK, ieRGB48, ieRGB32}) {
    TIEBitmap Bitmap;
    MakeDistinct(Bitmap, 6, 4, Format);
    const std::vector<TTestPixel> Before = AllPixels(Bitmap);
    FillBitmapArea(Bitmap, 0, 0, 6, 4, White);
    EXPECT_EQ(AllPixels(Bitmap), Before) << int{Format};
  }
}

TEST(ApplyTransparentColors, MatchesAnInclusiveRangeChannelByChannel) {
  for (bool InFile : {false, true}) {
    TIEBitmap Bitmap;
    if (InFile) Bitmap.FileThreshold = 0;
    Bitmap.AllocatePixels(5, 4, ie24RGB);
    // Per column: in range at both ends, and one step outside in one channel.
    const TIEColorBGR Columns[5] = {MakeColorBGR(10, 20, 30), MakeColorBGR(12, 22, 32), MakeColorBGR(9, 20, 30),
                                    MakeColorBGR(12, 23, 32), MakeColorBGR(11, 21, 29)};
    for (std::int32_t Y = 0; Y < 4; ++Y) {
      for (std::int32_t X = 0; X < 5; ++X) Bitmap.SetPixelBGR(X, Y, Columns[X]);
    }
    ApplyTransparentColors(Bitmap, 0, 1, 5, 3, MakeColorBGR(10, 20, 30), MakeColorBGR(12, 22, 32), 7);
    ASSERT_TRUE(Bitmap.HasAlpha());
    for (std::int32_t Y = 0; Y < 4; ++Y) {
      for (std::int32_t X = 0; X < 5; ++X) {
        const bool Matches = X < 2 && Y >= 1 && Y < 3;
        EXPECT_EQ(Bitmap.GetAlphaAt(X, Y), Matches ? 7 : 255) << X << "," << Y << " in file " << InFile;
      }
    }
    EXPECT_FALSE(Bitmap.GetAlphaBitmap()->Solid);
  }
}

// Rows of every width around the block size, each mostly the keyed colour
// with a few pixels off by one in a channel scattered through it: the result
// is the pixel-by-pixel one, for a single colour and for a range.
TEST(ApplyTransparentColors, RowsOfOneColourWithStrayPixelsMatchPixelByPixel) {
  const TIEColorBGR Key = MakeColorBGR(200, 100, 50);
  const TIEColorBGR Strays[] = {MakeColorBGR(201, 100, 50), MakeColorBGR(200, 99, 50), MakeColorBGR(200, 100, 51),
                                MakeColorBGR(0, 0, 0)};
  for (std::int32_t Width = 1; Width <= 27; ++Width) {
    for (const bool Range : {false, true}) {
      TIEBitmap Bitmap(Width, 3, ie24RGB);
      Bitmap.FillAll(ColorBGRToTColor(Key));
      for (std::int32_t Y = 0; Y < 3; ++Y) {
        for (std::int32_t X = Y; X < Width; X += 5 + Y) Bitmap.SetPixelBGR(X, Y, Strays[(X + Y) % 4]);
      }
      const TIEColorBGR Max = Range ? MakeColorBGR(201, 100, 50) : Key;
      ApplyTransparentColors(Bitmap, 0, 0, Width, 3, Key, Max, 9);
      for (std::int32_t Y = 0; Y < 3; ++Y) {
        for (std::int32_t X = 0; X < Width; ++X) {
          const TIEColorBGR P = Bitmap.GetPixelBGR(X, Y);
          const bool Matches = P == Key || (Range && P == Max);
          ASSERT_EQ(Bitmap.GetAlphaAt(X, Y), Matches ? 9 : 255) << Width << " " << X << "," << Y << " " << Range;
        }
      }
    }
  }
}

TEST(ApplyTransparentColors, UnmatchedPixelsKeepTheirAlpha) {
  TIEBitmap Bitmap(3, 1, ie24RGB);
  Bitmap.SetPixelBGR(0, 0, White);
  Bitmap.SetPixelBGR(1, 0, Black);
  Bitmap.SetPixelBGR(2, 0, Black);
  Bitmap.SetAlphaAt(1, 0, 40);
  ApplyTransparentColors(Bitmap, 0, 0, 3, 1, White, White, 0);
  EXPECT_EQ(Bitmap.GetAlphaAt(0, 0), 0);
  EXPECT_EQ(Bitmap.GetAlphaAt(1, 0), 40);
  EXPECT_EQ(Bitmap.GetAlphaAt(2, 0), 255);
}

// A minimum above the maximum in one channel matches nothing; the new
// channel is then all opaque and marked so.
TEST(ApplyTransparentColors, InvertedRangeMatchesNothingAndLeavesASolidChannel) {
  TIEBitmap Bitmap(4, 4, ie24RGB);
  Bitmap.FillAll(clWhite);
  ApplyTransparentColors(Bitmap, 0, 0, 4, 4, MakeColorBGR(0, 200, 0), MakeColorBGR(255, 100, 255), 0);
  ASSERT_TRUE(Bitmap.HasAlpha());
  EXPECT_TRUE(Bitmap.GetAlphaBitmap()->Solid);
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 4; ++X) EXPECT_EQ(Bitmap.GetAlphaAt(X, Y), 255);
  }
}

TEST(ApplyTransparentColors, BilevelMatchesWhiteOrBlackByTheMinimumsRed) {
  for (const TIEColorBGR Min : {MakeColorBGR(255, 0, 0), MakeColorBGR(0, 255, 255)}) {
    TIEBitmap Bitmap;
    MakeDistinct(Bitmap, 19, 3, ie1g);
    // The maximum plays no part.
    ApplyTransparentColors(Bitmap, 0, 0, 19, 3, Min, Black, 9);
    const std::uint8_t MatchingBit = Min.r != 0 ? 1 : 0;
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < 19; ++X) {
        const bool Matches = TestPixelAt(Bitmap, X, Y)[0] == MatchingBit;
        ASSERT_EQ(Bitmap.GetAlphaAt(X, Y), Matches ? 9 : 255) << X << "," << Y;
      }
    }
  }
}

TEST(ApplyTransparentColors, OtherFormatsMatchNothing) {
  TIEBitmap Bitmap(3, 3, ie8g);
  Bitmap.FillAll(255);
  ApplyTransparentColors(Bitmap, 0, 0, 3, 3, Black, White, 0);
  EXPECT_TRUE(!Bitmap.HasAlpha() || Bitmap.GetAlphaBitmap()->Solid);
  EXPECT_EQ(Bitmap.GetAlphaAt(1, 1), 255);
}

// Each pixel's darkness becomes its alpha and the ink's colour its colour,
// in a block of eight (all white, or not) and in the pixels after the last
// block alike; a pixel too light to give any alpha keeps its colour.
TEST(ColorInkOnWhite, DarknessBecomesAlphaOfTheInksColour) {
  struct TCase {
    TIEColorBGR Drawn;
    std::uint8_t Alpha;
  };
  const TCase Cases[] = {
      {White, 0},
      {Black, 255},
      {MakeColorBGR(128, 128, 128), 127},
      {MakeColorBGR(64, 64, 64), 191},
      // The mean darkness of a pixel that a renderer smoothed by subpixels.
      {MakeColorBGR(30, 90, 180), 155},
      // Darkness 1/3 rounds to none, 2/3 to 1.
      {MakeColorBGR(255, 254, 255), 0},
      {MakeColorBGR(254, 255, 254), 1},
  };
  const TIEColorBGR Ink = MakeColorBGR(10, 20, 200);
  // Rows of two blocks and two pixels more: a drawn pixel in either block or after them.
  for (const std::int32_t Column : {1, 12, 17}) {
    for (const TCase& Case : Cases) {
      TIEBitmap Bitmap(18, 2, ie24RGB);
      Bitmap.FillAll(clWhite);
      Bitmap.SetPixelBGR(Column, 1, Case.Drawn);
      ColorInkOnWhite(Bitmap, Ink);
      ASSERT_TRUE(Bitmap.HasAlpha());
      for (std::int32_t Y = 0; Y < 2; ++Y) {
        for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
          const bool Drawn = X == Column && Y == 1;
          const std::uint8_t Alpha = Drawn ? Case.Alpha : 0;
          const TIEColorBGR Expected = !Drawn ? White : Alpha == 0 ? Case.Drawn : Ink;
          ASSERT_EQ(Bitmap.GetAlphaAt(X, Y), Alpha) << Column << " " << X << "," << Y;
          ASSERT_EQ(Bitmap.GetPixelBGR(X, Y), Expected) << Column << " " << X << "," << Y;
        }
      }
    }
  }
  // An all-black bitmap is solid ink.
  TIEBitmap Solid(3, 3, ie24RGB);
  Solid.FillAll(0);
  ColorInkOnWhite(Solid, Ink);
  EXPECT_TRUE(Solid.GetAlphaBitmap()->Solid);
  EXPECT_EQ(Solid.GetPixelBGR(2, 2), Ink);
}

TEST(ColorInkOnWhite, OtherFormatsAreLeftUnchanged) {
  for (TIEBitmapPixelFormat Format : {ie1g, ie8g, ieCMYK}) {
    TIEBitmap Bitmap;
    MakeDistinct(Bitmap, 6, 4, Format);
    const std::vector<TTestPixel> Before = AllPixels(Bitmap);
    ColorInkOnWhite(Bitmap, Black);
    EXPECT_EQ(AllPixels(Bitmap), Before) << int{Format};
    EXPECT_TRUE(!Bitmap.HasAlpha() || Bitmap.GetAlphaBitmap()->Solid) << int{Format};
  }
}

TEST(FillTransparentPixels, PaintsOnlyFullyTransparentPixels) {
  for (bool InFile : {false, true}) {
    TIEBitmap Bitmap;
    MakeDistinct(Bitmap, 6, 5, ie24RGB, InFile);
    TIEBitmap Before;
    MakeDistinct(Before, 6, 5, ie24RGB);
    for (std::int32_t Y = 0; Y < 5; ++Y) {
      for (std::int32_t X = 0; X < 6; ++X) Bitmap.SetAlphaAt(X, Y, static_cast<std::uint8_t>((X + Y) % 3));
    }
    const TIEColorBGR Color = MakeColorBGR(1, 2, 3);
    FillTransparentPixels(Bitmap, Color);
    for (std::int32_t Y = 0; Y < 5; ++Y) {
      for (std::int32_t X = 0; X < 6; ++X) {
        const TIEColorBGR Expected = (X + Y) % 3 == 0 ? Color : Before.GetPixelBGR(X, Y);
        ASSERT_EQ(Bitmap.GetPixelBGR(X, Y), Expected) << X << "," << Y << " in file " << InFile;
      }
    }
  }
}

TEST(FillTransparentPixels, ImagesWithoutAlphaOrOfOtherFormatsKeepTheirPixels) {
  TIEBitmap Opaque;
  MakeDistinct(Opaque, 4, 4, ie24RGB);
  const std::vector<TTestPixel> OpaqueBefore = AllPixels(Opaque);
  FillTransparentPixels(Opaque, White);
  EXPECT_EQ(AllPixels(Opaque), OpaqueBefore);

  TIEBitmap Grey;
  MakeDistinct(Grey, 4, 4, ie8g);
  Grey.GetAlphaBitmap()->FillAll(0);
  const std::vector<TTestPixel> GreyBefore = AllPixels(Grey);
  FillTransparentPixels(Grey, White);
  EXPECT_EQ(AllPixels(Grey), GreyBefore);
}

// The corners as the curve points define them, one box per point.
std::vector<std::uint8_t> CornerAlphaByPoints(std::int32_t Width, std::int32_t Height, std::int32_t RX,
                                              std::int32_t RY) {
  std::vector<std::uint8_t> Alpha(static_cast<std::size_t>(Width * Height), 255);
  const auto Clear = [&](std::int32_t X, std::int32_t Y) {
    Alpha[static_cast<std::size_t>(Y * Width + X)] = 0;
    Alpha[static_cast<std::size_t>(Y * Width + Width - 1 - X)] = 0;
  };
  for (const TPoint& P : BezierPoints({0, RY}, {0, 0}, {RX, 0}, {RX, 0}, RX + RY)) {
    for (std::int32_t Y = 0; Y <= std::min(P.Y, Height - 1); ++Y) {
      for (std::int32_t X = 0; X <= std::min(P.X, Width - 1); ++X) Clear(X, Y);
    }
  }
  for (const TPoint& P :
       BezierPoints({Width, Height - RY}, {Width, Height}, {Width - RX, Height}, {Width - RX, Height}, RX + RY)) {
    for (std::int32_t Y = std::max(P.Y, 0); Y < Height; ++Y) {
      for (std::int32_t X = std::max(P.X, 0); X < Width; ++X) Clear(X, Y);
    }
  }
  return Alpha;
}

TEST(RoundBitmapCorners, ClearsTheBoxesOfEveryCurvePoint) {
  struct TCase {
    std::int32_t Width, Height, RX, RY;
  };
  for (const TCase& Case : {TCase{40, 30, 8, 8}, TCase{40, 30, 12, 5}, TCase{7, 9, 20, 3}, TCase{1, 1, 1, 1},
                            TCase{25, 25, 25, 25}, TCase{16, 11, 1, 6}}) {
    TIEBitmap Bitmap(Case.Width, Case.Height, ie24RGB);
    RoundBitmapCorners(Bitmap, Case.RX, Case.RY);
    const std::vector<std::uint8_t> Expected = CornerAlphaByPoints(Case.Width, Case.Height, Case.RX, Case.RY);
    bool AnyCleared = false;
    for (std::int32_t Y = 0; Y < Case.Height; ++Y) {
      for (std::int32_t X = 0; X < Case.Width; ++X) {
        const std::uint8_t Want = Expected[static_cast<std::size_t>(Y * Case.Width + X)];
        AnyCleared = AnyCleared || Want == 0;
        ASSERT_EQ(Bitmap.GetAlphaAt(X, Y), Want)
            << Case.Width << "x" << Case.Height << " r " << Case.RX << "," << Case.RY << " at " << X << "," << Y;
      }
    }
    EXPECT_TRUE(AnyCleared);
    EXPECT_FALSE(Bitmap.GetAlphaBitmap()->Solid);
  }
}

TEST(RoundBitmapCorners, CornersOfASmallSquare) {
  // Radius 2: the top curve's points are (0,1), (1,0), (2,0) and (2,0); the
  // bottom curve, anchored one pixel outside the image, stays outside it.
  TIEBitmap Bitmap(6, 6, ie24RGB);
  RoundBitmapCorners(Bitmap, 2, 2);
  const char* Expected[6] = {"......", ".++++.", "++++++", "++++++", "++++++", "++++++"};
  for (std::int32_t Y = 0; Y < 6; ++Y) {
    std::string Row;
    for (std::int32_t X = 0; X < 6; ++X) Row += Bitmap.GetAlphaAt(X, Y) == 0 ? '.' : '+';
    EXPECT_EQ(Row, Expected[Y]) << "row " << Y;
  }
}

TEST(RoundBitmapCorners, ZeroOrNegativeRadiusLeavesTheImageAlone) {
  for (auto [RX, RY] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}}) {
    TIEBitmap Bitmap(8, 8, ie24RGB);
    RoundBitmapCorners(Bitmap, RX, RY);
    EXPECT_FALSE(Bitmap.HasAlpha()) << RX << "," << RY;
  }
  TIEBitmap Empty;
  RoundBitmapCorners(Empty, 3, 3);
  EXPECT_FALSE(Empty.HasAlpha());
}

}  // namespace
