/*
 * Checks the reduction of images to one bit per pixel: ordered dithering, fixed, mean and
 * maximum-entropy thresholds, and the splitting of a two-colour image into bits plus its colours.
 * Small bitmaps are built in code, converted, and read back bit by bit, where a set bit stands for
 * the lighter side. The last tests pin the integer arithmetic of the image statistics, the mean
 * colour and the grey histogram. Dithering and the plain threshold change the bitmap they are
 * given, while the other conversions fill or return a second one.
 */
#include "iebilevel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iecolorconvert.h"
#include "ieimagestats.h"

namespace {

// Holds each value from 0 to 63 once and is indexed column first, as Matrix[X][Y]. A pixel turns
// white when its level is greater than its entry.
constexpr int Matrix[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// The leftmost pixel sits in the highest bit of its byte, so X = 8 reads the 0x80 bit of byte 1.
bool Bit(TIEBitmap& Bitmap, int X, int Y) { return (Bitmap.GetRow(Y)[X / 8] >> (7 - X % 8)) & 1; }

// Stops at the bitmap's width, so padding bits at the end of a row are not counted.
int CountSetBits(TIEBitmap& Bitmap) {
  int Count = 0;
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (int X = 0; X < Bitmap.GetWidth(); ++X) Count += Bit(Bitmap, X, Y);
  }
  return Count;
}

void Filled24(TIEBitmap& Bitmap, TIEColorBGR Colour) {
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (int X = 0; X < Bitmap.GetWidth(); ++X) Bitmap.SetPixelBGR(X, Y, Colour);
  }
}

// The bitmap has 16 × 10 = 160 pixels, so near-white must come out without a single black dot,
// even at the pixels whose matrix entry is the largest, 63.
TEST(DitherToBlackWhite, WhiteAndNearWhiteStayWhiteAndBlackStaysBlack) {
  const struct {
    TIEColorBGR Colour;
    int SetBits;
  } Cases[] = {{MakeColorBGR(255, 255, 255), 160}, {MakeColorBGR(251, 252, 253), 160}, {MakeColorBGR(0, 0, 0), 0}};
  for (const auto& C : Cases) {
    TIEBitmap Bitmap(16, 10, ie24RGB);
    Filled24(Bitmap, C.Colour);
    DitherToBlackWhite(Bitmap);
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g);
    EXPECT_EQ(CountSetBits(Bitmap), C.SetBits);
  }
}

TEST(DitherToBlackWhite, GreyLevelsAreComparedWithTheMatrix) {
  // Grey 128 gives the level 32, which exceeds exactly the matrix values 0 .. 31.
  TIEBitmap Bitmap(8, 8, ie24RGB);
  Filled24(Bitmap, MakeColorBGR(128, 128, 128));
  // Written before dithering, so that an alpha channel lost or reset during the change to ie1g
  // would show.
  Bitmap.GetAlphaBitmap()->SetPixel8(2, 3, 44);
  std::vector<int> Reported;
  DitherToBlackWhite(Bitmap, {[&](TObject*, std::int32_t Percent) { Reported.push_back(Percent); }, nullptr});
  for (int Y = 0; Y < 8; ++Y) {
    // Level 32 gives a checkerboard: pixel (0, 0) has entry 0 and turns white, pixel (1, 0) has
    // entry 48 and turns black.
    for (int X = 0; X < 8; ++X) EXPECT_EQ(Bit(Bitmap, X, Y), 32 > Matrix[X][Y]) << X << "," << Y;
  }
  EXPECT_EQ(Bitmap.GetAlphaAt(2, 3), 44);  // the alpha channel stays
  // The figures fit 100 × rows done / (height + 0.5), truncated: 100 / 8.5 = 11 after the first
  // row and 800 / 8.5 = 94 after the last, so 100 is not reported.
  EXPECT_EQ(Reported, (std::vector<int>{11, 23, 35, 47, 58, 70, 82, 94}));
}

TEST(DitherToBlackWhite, OtherFormatsAreLeftAlone) {
  TIEBitmap Grey(4, 4, ie8g);
  Grey.FillAll(200);
  DitherToBlackWhite(Grey);
  ThresholdToBlackWhite(Grey, 10);
  EXPECT_EQ(Grey.GetPixelFormat(), ie8g);
  EXPECT_EQ(Grey.GetPixel8(3, 3), 200);
}

// Black and white fill half of each row, so the mean lies near 127 and parts them. Ten columns
// also carry the row into a second byte.
TEST(ThresholdToBlackWhite, TheMeanColourSplitsBlackFromWhite) {
  TIEBitmap Bitmap(10, 4, ie24RGB);
  for (int Y = 0; Y < 4; ++Y) {
    for (int X = 0; X < 10; ++X) Bitmap.SetPixelBGR(X, Y, X < 5 ? MakeColorBGR(0, 0, 0) : MakeColorBGR(255, 255, 255));
  }
  ThresholdToBlackWhite(Bitmap, IEThresholdMeanColor);
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g);
  for (int X = 0; X < 10; ++X) EXPECT_EQ(Bit(Bitmap, X, 2), X >= 5) << X;
}

TEST(ConvertToBlackWhite, EveryFormatGivesItsGreyLevel) {
  // Each source pixel 0 has a grey level of 99 and pixel 1 of 100; the threshold is 100.
  const TIEColorBGR Dark = MakeColorBGR(99, 99, 99), Light = MakeColorBGR(100, 100, 100);
  const TIEColorCMYK DarkInk = RGBToCMYK(Dark), LightInk = RGBToCMYK(Light);
  const TIELabColor DarkLab = RGBToCIELab(Dark), LightLab = RGBToCIELab(Light);
  for (TIEBitmapPixelFormat Format : {ie8p, ie8g, ieGray16, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab, ieRGB32}) {
    TIEBitmap Source(2, 1, Format);
    std::uint8_t* Row = Source.GetRow(0);
    switch (Format) {
      case ie8p:
        // The weighted grey is (99 × 21 + 99 × 71 + 100 × 8) / 100 = 99.08, cut to 99. The indexes
        // 7 and 9 are both far below the threshold, so taking an index for a level would turn both
        // pixels black.
        Source.SetPaletteColor(7, MakeColorBGR(99, 99, 100));  // grey 99
        Source.SetPaletteColor(9, MakeColorBGR(100, 100, 100));
        Row[0] = 7;
        Row[1] = 9;
        break;
      case ie8g:
        Row[0] = 99;
        Row[1] = 100;
        break;
      case ieGray16:
        // The largest 16-bit value whose high byte is 99: rounding it to 8 bits instead of cutting
        // would give 100 and turn the pixel white.
        Source.SetPixel16(0, 0, 99 * 256 + 255);
        Source.SetPixel16(1, 0, 100 * 256);
        break;
      case ie24RGB:
      case ieRGB32: {
        // The pixel step differs, but only the three colour bytes are set; the fourth byte of
        // ieRGB32 has no part in the grey level.
        const int Size = Format == ie24RGB ? 3 : 4;
        std::memset(Row, 99, 3);
        std::memset(Row + Size, 100, 3);
        break;
      }
      case ie32f:
        // 99.9 must be cut to 99, not rounded. The light pixel is slightly over 100 so that float
        // error cannot drop it to 99.
        Source.SetPixelFloat(0, 0, 99.9f / 255);
        Source.SetPixelFloat(1, 0, 100.01f / 255);
        break;
      case ieCMYK:
        std::memcpy(Row, &DarkInk, 4);
        std::memcpy(Row + 4, &LightInk, 4);
        break;
      case ieRGB48:
        Source.SetPixelBGR48(0, 0, TIEColorRGB48{99 * 256 + 255, 99 * 256, 99 * 256 + 128});
        Source.SetPixelBGR48(1, 0, TIEColorRGB48{100 * 256, 100 * 256, 100 * 256});
        break;
      case ieCIELab:
        std::memcpy(Row, &DarkLab, 3);
        std::memcpy(Row + 3, &LightLab, 3);
        break;
      default: break;
    }
    TIEBitmap Target;  // allocated by the conversion
    ConvertToBlackWhite(Source, Target, 100);
    ASSERT_EQ(Target.GetPixelFormat(), ie1g) << int(Format);
    ASSERT_EQ(Target.GetWidth(), 2);
    if (Format == ieCMYK || Format == ieCIELab) {
      // These colours come back through the colour conversion, which may move them by a level.
      const TIEColorBGR Back[2] = {Format == ieCMYK ? CMYKToRGB(DarkInk) : CIELabToRGB(DarkLab),
                                   Format == ieCMYK ? CMYKToRGB(LightInk) : CIELabToRGB(LightLab)};
      // The expectation follows the colour that really comes back. A level equal to the threshold
      // counts as white, hence >=.
      for (int X = 0; X < 2; ++X) EXPECT_EQ(Bit(Target, X, 0), ColorBGRToGray(Back[X]) >= 100) << int(Format);
    } else {
      EXPECT_FALSE(Bit(Target, 0, 0)) << int(Format);
      EXPECT_TRUE(Bit(Target, 1, 0)) << int(Format);
    }
  }
}

// A threshold above 20 and up to 200 separates the clusters, so columns 0 and 1 must be black, 2
// and 3 white.
TEST(ConvertToBlackWhite, MaximumEntropyFindsTheGapBetweenTwoClusters) {
  // Four levels, equally frequent: 10 and 20 dark, 200 and 210 light.
  TIEBitmap Source(8, 2, ie8g);
  const std::uint8_t Levels[] = {10, 20, 200, 210};
  for (int Y = 0; Y < 2; ++Y) {
    for (int X = 0; X < 8; ++X) Source.SetPixel8(X, Y, Levels[X % 4]);
  }
  TIEBitmap Target(8, 2, ie1g);
  ConvertToBlackWhite(Source, Target, IEThresholdMaxEntropy);
  for (int X = 0; X < 4; ++X) EXPECT_EQ(Bit(Target, X, 1), X >= 2) << X;
}

TEST(ConvertToBlackWhite, MaximumEntropyOfOneOrTwoLevelsLeavesEveryPixelWhite) {
  // Such splits score exactly 0; these counts of black pixels are ones where rounding lands just above it.
  for (int Black : {0, 1, 2, 5, 6, 21}) {
    TIEBitmap Source(7, 3, ie8g);
    // Fills the 7 × 3 pixels row by row, the first Black of them with level 0.
    for (int I = 0; I < 21; ++I) Source.SetPixel8(I % 7, I / 7, I < Black ? 0 : 255);
    TIEBitmap Target(7, 3, ie1g);
    ConvertToBlackWhite(Source, Target, IEThresholdMaxEntropy);
    // Even level 0 ends up white, which under the >= rule means the threshold has stayed at 0.
    EXPECT_EQ(CountSetBits(Target), 21) << Black;
  }
}

TEST(ConvertToBlackWhite, ABitmapSourceIsCopiedAndProgressIsReported) {
  TIEBitmap Source(9, 2, ie1g);
  Source.FillAll(0);
  // Sets pixel (8, 1) alone, the first bit of the second byte.
  Source.GetRow(1)[1] = 0x80;
  TIEBitmap Target(3, 3, ie24RGB);
  // Bits are not compared with the threshold: as levels 0 and 1 they would all fall below 100. The
  // target's old size and format give way to the source's.
  ConvertToBlackWhite(Source, Target, 100);
  EXPECT_EQ(Target.GetPixelFormat(), ie1g);
  EXPECT_TRUE(Bit(Target, 8, 1));
  EXPECT_EQ(CountSetBits(Target), 1);

  TIEBitmap Grey(2, 3, ie8g);
  Grey.FillAll(0);
  std::vector<int> Reported;
  TObject Sender;
  TObject* Seen = nullptr;
  ConvertToBlackWhite(Grey, Target, 1,
                      {[&](TObject* From, std::int32_t Percent) {
                         Seen = From;
                         Reported.push_back(Percent);
                       },
                       &Sender});
  // Three rows by the same rule as for dithering: 100, 200 and 300 divided by 3.5, truncated.
  EXPECT_EQ(Reported, (std::vector<int>{28, 57, 85}));
  EXPECT_EQ(Seen, &Sender);
}

// Each image is a row-major pattern of letters naming its colours.
TEST(ExtractTwoColorBitmap, TwoColoursGiveBitsWithTheDarkerAsZero) {
  constexpr TIEColorBGR White = MakeColorBGR(255, 255, 255), Black = MakeColorBGR(0, 0, 0),
                        Red = MakeColorBGR(255, 0, 0), Green = MakeColorBGR(0, 255, 0);
  // Weighted sums 10 × 21 + 5 × 8 = 250 and 31 × 8 = 248 both round to 2 when halves go
  // to even, so the first met stays colour 0.
  constexpr TIEColorBGR HalfUp = MakeColorBGR(10, 0, 5), Below = MakeColorBGR(0, 0, 31);
  // Greys 2100 and 30 × 71 = 2130 round to 21 alike.
  constexpr TIEColorBGR DarkRed = MakeColorBGR(100, 0, 0), DarkGreen = MakeColorBGR(0, 30, 0);
  const struct {
    const char* Name;
    TIEBitmapPixelFormat Format;
    std::int32_t Width;
    // Its length must be a multiple of Width, because the height is found by division: 20 letters
    // at width 10 make 2 rows.
    std::string Pattern;
    std::vector<TIEColorBGR> Colours;  // of the letters a, b, c
    bool Extracted;
    TIEColorBGR Color0, Color1;
  } Cases[] = {
      {"red met after white", ie24RGB, 10, "bbbaaaaaaabbabababab", {Red, White}, true, Red, White},
      {"black met first", ie24RGB, 3, "abbbba", {Black, White}, true, Black, White},
      {"halves to even", ie24RGB, 2, "abba", {HalfUp, Below}, true, HalfUp, Below},
      {"equal greys", ie24RGB, 2, "baab", {DarkRed, DarkGreen}, true, DarkGreen, DarkRed},
      {"palette image", ie8p, 9, "aaaaaaaaabbbbbbbbb", {Green, Red}, true, Red, Green},
      {"bilevel image", ie1g, 9, "babbbbbbbaaaaaaaab", {Black, White}, true, Black, White},
      {"one colour", ie24RGB, 4, "aaaaaaaa", {Red}, false, {}, {}},
      {"third colour in the last row", ie24RGB, 4, "aabbaabbaabc", {Red, White, Green}, false, {}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::int32_t Height = static_cast<std::int32_t>(C.Pattern.size()) / C.Width;
    TIEBitmap Bitmap(C.Width, Height, ie24RGB);
    for (std::size_t I = 0; I < C.Pattern.size(); ++I) {
      Bitmap.SetPixelBGR(static_cast<int>(I) % C.Width, static_cast<int>(I) / C.Width,
                         C.Colours[static_cast<std::size_t>(C.Pattern[I] - 'a')]);
    }
    // Pixels are set as ie24RGB first, so one loop serves the palette and bilevel cases too.
    Bitmap.ChangePixelFormat(C.Format);
    ASSERT_EQ(Bitmap.GetPixelFormat(), C.Format);
    TIEColorBGR Color0{}, Color1{};
    const std::unique_ptr<TIEBitmap> Bits = ExtractTwoColorBitmap(Bitmap, Color0, Color1);
    ASSERT_EQ(Bits != nullptr, C.Extracted);
    // The assertion above has already matched null with the expected failure; the colours are not
    // checked in that case.
    if (!Bits) continue;
    EXPECT_EQ(Color0, C.Color0);
    EXPECT_EQ(Color1, C.Color1);
    ASSERT_EQ(Bits->GetPixelFormat(), ie1g);
    ASSERT_EQ(Bits->GetWidth(), C.Width);
    ASSERT_EQ(Bits->GetHeight(), Height);
    for (int Y = 0; Y < Height; ++Y) {
      for (int X = 0; X < C.Width; ++X) {
        const TIEColorBGR Pixel = C.Colours[static_cast<std::size_t>(C.Pattern[Y * C.Width + X] - 'a')];
        // Colour 0 must be the zero bit everywhere, so swapped colours or swapped bits both fail.
        EXPECT_EQ(Bit(*Bits, X, Y), Pixel != C.Color0) << X << "," << Y;
      }
    }
  }
}

TEST(ExtractTwoColorBitmap, EmptyImagesGiveNothing) {
  TIEColorBGR Color0{}, Color1{};
  TIEBitmap Empty;
  EXPECT_EQ(ExtractTwoColorBitmap(Empty, Color0, Color1), nullptr);
}

TEST(ImageMeanColor, RowMeansAreTruncatedBeforeTheyAreAveraged) {
  TIEBitmap Bitmap(3, 2, ie8g);
  Bitmap.FillAll(0);
  Bitmap.SetPixel8(0, 0, 2);  // row 0: 2 div 3 = 0
  Bitmap.SetPixel8(0, 1, 200);
  Bitmap.SetPixel8(1, 1, 100);  // row 1: 300 div 3 = 100
  std::int32_t R, G, B;
  ImageMeanColor(Bitmap, R, G, B);
  // (0 + 100) / 2 = 50, and a grey image gives the same mean in all three channels.
  EXPECT_EQ(R, 50);
  EXPECT_EQ(G, 50);
  EXPECT_EQ(B, 50);
  TIEBitmap Bits(8, 1, ie1g);
  Bits.FillAll(0);
  Bits.GetRow(0)[0] = 0xF0;
  ImageMeanColor(Bits, R, G, B);
  // Four of eight bits are set and count as 255 each: 1020 / 8 = 127.5, cut to 127.
  EXPECT_EQ(R, 127);
  TIEBitmap Empty;
  ImageMeanColor(Empty, R, G, B);
  // With no pixels to divide by, the result is the middle level 128, which also replaces the 127
  // left from the previous call.
  EXPECT_EQ(R, 128);
  EXPECT_EQ(B, 128);
}

TEST(GreyHistogram, CountsLevelsAndTheTwoLevelsOfBits) {
  TIEBitmap Colour(2, 1, ie24RGB);
  Colour.SetPixelBGR(0, 0, MakeColorBGR(100, 200, 50));
  Colour.SetPixelBGR(1, 0, MakeColorBGR(100, 200, 50));
  // Both pixels fall on level (2100 + 14200 + 400) / 100 = 167.
  EXPECT_EQ(GreyHistogram(Colour)[(100 * 21 + 200 * 71 + 50 * 8) / 100], 2);
  TIEBitmap Bits(10, 1, ie1g);
  Bits.FillAll(0);
  Bits.GetRow(0)[0] = 0xE0;
  const auto Counts = GreyHistogram(Bits);
  // 0xE0 sets three of the ten pixels. Set bits are counted at level 1, not 255, and the six
  // padding bits of the second byte are left out.
  EXPECT_EQ(Counts[0], 7);
  EXPECT_EQ(Counts[1], 3);
  EXPECT_EQ(Counts[255], 0);
}

}  // namespace
