/*
 * Checks the reduction of ie24RGB bitmaps to a limited number of colours, done in place, and the
 * palette search by smallest channel difference. Images with few colours must come back unchanged
 * with their colours listed in the palette, while richer ones may only hold colours from the
 * returned palette. Refused arguments must leave the pixels as they were.
 */
#include "iepaletteconvert.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "exceptions.h"
#include "iebitmap.h"

namespace {

// Packs a colour into one integer so that std::set can order it; different colours get different
// keys.
std::uint32_t Key(TIEColorBGR C) { return static_cast<std::uint32_t>(C.r << 16 | C.g << 8 | C.b); }

// A smooth ie24RGB image of distinct colours (up to 64 × 64).
void FillGradient(TIEBitmap& Bitmap) {
  // At 64 x 64 the largest values are 4 * 63 = 252 and the smallest third channel is 255 - 2 * 126
  // = 3, so nothing wraps. The first two channels alone tell the pixels apart.
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      Bitmap.SetPixelBGR(X, Y,
                         MakeColorBGR(static_cast<std::uint8_t>(4 * X), static_cast<std::uint8_t>(4 * Y),
                                      static_cast<std::uint8_t>(255 - 2 * (X + Y))));
    }
  }
}

TEST(QuantizeBitmap, FewColoursStayAndThePaletteListsThemInTheOrderMet) {
  const TIEColorBGR Colours[] = {MakeColorBGR(9, 8, 7), MakeColorBGR(200, 0, 0), MakeColorBGR(0, 0, 0)};
  TIEBitmap Bitmap(5, 3, ie24RGB);
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    // The top row starts with colours 0, 1, 2, which fixes the order expected in the palette.
    for (std::int32_t X = 0; X < 5; ++X) Bitmap.SetPixelBGR(X, Y, Colours[(X + Y) % 3]);
  }
  std::vector<TIEColorBGR> Palette(6, MakeColorBGR(1, 2, 3));
  std::vector<int> Reported;
  QuantizeBitmap(Bitmap, 5, Palette, nullptr, [&](TObject*, std::int32_t Percent) { Reported.push_back(Percent); });
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    for (std::int32_t X = 0; X < 5; ++X) EXPECT_EQ(Bitmap.GetPixelBGR(X, Y), Colours[(X + Y) % 3]);
  }
  EXPECT_EQ(std::vector<TIEColorBGR>(Palette.begin(), Palette.begin() + 3),
            std::vector<TIEColorBGR>(std::begin(Colours), std::end(Colours)));
  // Entries the quantizer does not fill keep what they had.
  EXPECT_EQ(Palette[3], MakeColorBGR(1, 2, 3));
  // Rows done * 100 / (rows + 0.5), truncated: 100 / 3.5 = 28, 200 / 3.5 = 57, 300 / 3.5 = 85.
  EXPECT_EQ(Reported, (std::vector<int>{28, 57, 85}));
}

TEST(QuantizeBitmap, ManyColoursBecomeAtMostNumColoursOfThePalette) {
  // Below 128 colours the box split runs, from 128 on the neural net.
  for (std::int32_t NumColors : {16, 200}) {
    SCOPED_TRACE(NumColors);
    // 64 * 48 gives 3072 distinct colours, far above both limits, so the image cannot keep its
    // colours exactly.
    TIEBitmap Bitmap(64, 48, ie24RGB);
    FillGradient(Bitmap);
    std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(NumColors));
    QuantizeBitmap(Bitmap, NumColors, Palette);
    std::set<std::uint32_t> Entries, Used;
    for (const TIEColorBGR& C : Palette) Entries.insert(Key(C));
    for (std::int32_t Y = 0; Y < 48; ++Y) {
      for (std::int32_t X = 0; X < 64; ++X) Used.insert(Key(Bitmap.GetPixelBGR(X, Y)));
    }
    // A smooth image spreads over most of the palette.
    EXPECT_LE(Used.size(), static_cast<std::size_t>(NumColors));
    EXPECT_GT(Used.size(), static_cast<std::size_t>(NumColors / 2));
    for (std::uint32_t C : Used) EXPECT_TRUE(Entries.count(C)) << std::hex << C;
  }
}

TEST(QuantizeBitmap, RefusedArgumentsAndOtherFormatsLeaveThePixels) {
  TIEBitmap Bitmap(4, 4, ie24RGB);
  FillGradient(Bitmap);
  std::vector<TIEColorBGR> Short(2);
  EXPECT_THROW(QuantizeBitmap(Bitmap, 0), Exception);
  EXPECT_THROW(QuantizeBitmap(Bitmap, 3, Short), Exception);
  // FillGradient put (4 * 3, 4 * 3, 255 - 2 * 6) here, so a refused call has not touched the
  // pixel.
  EXPECT_EQ(Bitmap.GetPixelBGR(3, 3), MakeColorBGR(12, 12, 243));
  TIEBitmap Grey(4, 4, ie8g);
  Grey.FillAll(77);
  // Another pixel format is no error, unlike a bad count or a short palette: the call just does
  // nothing.
  QuantizeBitmap(Grey, 2);
  EXPECT_EQ(Grey.GetPixelFormat(), ie8g);
  EXPECT_EQ(Grey.GetPixel8(2, 2), 77);
}

// For black, entry 0 differs by 3 + 3 + 3 = 9 and entry 1 by 8, while the squares would be 27 and
// 64. Replacing the metric would therefore change the indexes chosen.
TEST(NearestPaletteIndex, SmallestSumOfChannelDifferencesFirstOnTies) {
  const std::vector<TIEColorBGR> Palette = {MakeColorBGR(3, 3, 3), MakeColorBGR(8, 0, 0), MakeColorBGR(0, 8, 0),
                                            MakeColorBGR(200, 100, 50)};
  const struct {
    TIEColorBGR Color;
    std::int32_t Index;
  } Cases[] = {
      {MakeColorBGR(0, 0, 0), 1},        // 8 beats 9, though the squared distance would choose entry 0
      {MakeColorBGR(8, 8, 0), 1},        // entries 1 and 2 are equally near (8): the lower index
      {MakeColorBGR(200, 100, 50), 3},   // exact
      {MakeColorBGR(255, 255, 255), 3},  // far from everything
  };
  for (const auto& C : Cases) EXPECT_EQ(NearestPaletteIndex(Palette, C.Color), C.Index);
  // An empty palette answers 0, which names no entry, so a caller must check for it before
  // indexing.
  EXPECT_EQ(NearestPaletteIndex({}, MakeColorBGR(1, 1, 1)), 0);
}

}  // namespace
