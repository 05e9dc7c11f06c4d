#include "ienearest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "iequantizer.h"
#include "imaging/bitmappixels.h"

namespace {

// Each target pixel comes from source (Trunc(X × SW / TW), Trunc(Y × SH / TH)):
// the same size, doubled width, shrinking, and a 1-bit width that is no
// multiple of 8, in every format, in memory and in temporary files.
TEST(ResampleNearest, PicksTheSourcePixelOfEveryTargetPixelInEveryFormat) {
  const struct {
    TIEBitmapPixelFormat Format;
    std::int32_t SourceWidth, SourceHeight, TargetWidth, TargetHeight;
  } Cases[] = {{ie1g, 13, 5, 13, 5},   {ie1g, 13, 5, 26, 5},   {ie1g, 21, 7, 9, 3},     {ie8p, 6, 4, 12, 4},
               {ie8g, 6, 4, 6, 4},     {ie8g, 7, 5, 3, 11},    {ieGray16, 5, 3, 10, 3}, {ie24RGB, 5, 3, 5, 3},
               {ie24RGB, 5, 3, 10, 3}, {ie24RGB, 10, 9, 3, 4}, {ie32f, 4, 3, 8, 3},     {ieCMYK, 4, 3, 8, 3},
               {ieRGB48, 4, 3, 8, 3},  {ieRGB48, 9, 6, 4, 5},  {ieCIELab, 4, 3, 8, 3},  {ieRGB32, 4, 3, 8, 3},
               {ieRGB32, 7, 7, 1, 1}};
  for (const auto& C : Cases) {
    for (const bool InFile : {false, true}) {
      const std::string What = "format " + std::to_string(C.Format) + " " + std::to_string(C.SourceWidth) + "x" +
                               std::to_string(C.SourceHeight) + " to " + std::to_string(C.TargetWidth) + "x" +
                               std::to_string(C.TargetHeight) + (InFile ? " in file" : "");
      TIEBitmap Source, Target;
      if (InFile) Source.FileThreshold = Target.FileThreshold = 1;
      ASSERT_TRUE(Source.AllocatePixels(C.SourceWidth, C.SourceHeight, C.Format)) << What;
      ASSERT_TRUE(Target.AllocatePixels(C.TargetWidth, C.TargetHeight, C.Format)) << What;
      ASSERT_EQ(Target.Location(), InFile ? ieTempFile : ieInMemory) << What;
      FillDistinctPixels(Source, 7);
      EXPECT_EQ(&ResampleNearest(Source, Target), &Target) << What;
      ExpectPixelsFrom(
          Target, Source, C.TargetWidth, C.TargetHeight,
          [&C](std::int32_t X, std::int32_t Y) {
            return std::pair{X * C.SourceWidth / C.TargetWidth, Y * C.SourceHeight / C.TargetHeight};
          },
          What);
    }
  }
}

TEST(ResampleNearest, CopiesThePaletteOfPaletteImages) {
  TIEBitmap Source(2, 2, ie8p), Target(4, 4, ie8p);
  for (std::int32_t I = 0; I < 256; ++I) {
    Source.SetPaletteColor(I, MakeColorBGR(static_cast<std::uint8_t>(I), 1, static_cast<std::uint8_t>(255 - I)));
  }
  ResampleNearest(Source, Target);
  for (std::int32_t I = 0; I < 256; ++I) EXPECT_EQ(Target.GetPaletteColor(I), Source.GetPaletteColor(I)) << I;
}

// The step is 100 / (height + 0.5), so a 100-row target reports 0 .. 98 once
// each and never 100.
TEST(ResampleNearest, ReportsEachPercentageOnceBelowOneHundred) {
  TIEBitmap Source(3, 7, ie24RGB), Target(2, 100, ie24RGB);
  TObject Sender;
  std::vector<std::int32_t> Reported;
  ResampleNearest(Source, Target, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reported.push_back(Percent);
  });
  std::vector<std::int32_t> Expected(99);
  for (std::int32_t I = 0; I < 99; ++I) Expected[static_cast<std::size_t>(I)] = I;
  EXPECT_EQ(Reported, Expected);
}

// A target of another format would be written past its rows: it is
// reallocated in the source's format at its own size.
TEST(ResampleNearest, GivesATargetOfAnotherFormatTheSourceFormat) {
  TIEBitmap Source(3, 2, ieRGB48), Target(6, 4, ie8g);
  FillDistinctPixels(Source, 3);
  ResampleNearest(Source, Target);
  ExpectPixelsFrom(
      Target, Source, 6, 4,
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{X / 2, Y / 2};
      },
      "ieRGB48");
}

// An empty source has no pixel to pick, an empty target no room; a bitmap
// stretched into itself is already the result.
TEST(ResampleNearest, LeavesTargetAloneWhenThereIsNothingToPick) {
  TIEBitmap Empty, Source(4, 4, ie8g), Target(3, 3, ie8g);
  FillDistinctPixels(Source, 5);
  FillDistinctPixels(Target, 9);
  TIEBitmap Before;
  Before.Assign(&Target);
  ResampleNearest(Empty, Target);
  ResampleNearest(Target, Target);
  ExpectPixelsFrom(
      Target, Before, 3, 3,
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{X, Y};
      },
      "unchanged");
  ResampleNearest(Source, Empty);
  EXPECT_EQ(Empty.GetWidth(), 0);
}

// Rows of Count pixels converted between depths; Dest starts as 0xAA bytes so
// that what a conversion leaves alone shows.
TEST(ConvertPixelRow, ConvertsEachPairOfDepths) {
  const std::array<TIEColorBGR, 3> Palette{MakeColorBGR(1, 2, 3), MakeColorBGR(4, 5, 6), MakeColorBGR(7, 8, 9)};
  const struct {
    std::uint16_t SourceBits, DestBits, Count;
    std::vector<std::uint8_t> Source, Expected;
    std::int32_t Length;
  } Cases[] = {
      {1, 1, 10, {0xA5, 0xC0}, {0xA5, 0xC0, 0xAA}, 2},
      {1, 4, 3, {0xA0}, {0x10, 0x1A, 0xAA}, 2},  // the low nibble after an odd count is kept
      {1, 4, 4, {0x50}, {0x01, 0x01, 0xAA}, 2},
      {1, 8, 3, {0xA0}, {1, 0, 1, 0xAA}, 3},
      {1, 24, 2, {0x40}, {3, 2, 1, 6, 5, 4, 0xAA}, 6},
      {4, 4, 3, {0x12, 0x30}, {0x12, 0x30, 0xAA}, 2},
      {4, 8, 3, {0x12, 0x30}, {1, 2, 3, 0xAA}, 3},
      {4, 24, 3, {0x21, 0x00}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0xAA}, 9},
      {4, 24, 1, {0xF0}, {0, 0, 0, 0xAA}, 3},  // an index past the palette reads as black
      {8, 1, 10, {1, 0, 0, 1, 1, 0, 0, 0, 0, 1}, {0x98, 0x40, 0xAA}, 2},
      {8, 1, 2, {0, 7}, {0x40, 0xAA}, 1},  // any non-zero byte is a set bit, and only that bit
      {8, 8, 2, {9, 8}, {9, 8, 0xAA}, 2},
      {8, 24, 2, {2, 200}, {9, 8, 7, 0, 0, 0, 0xAA}, 6},
      {24, 24, 1, {1, 2, 3}, {1, 2, 3, 0xAA}, 3},
      {32, 24, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 5, 6, 7, 0xAA}, 6},
      // Pairs that do not convert write nothing and answer 0.
      {4, 1, 8, {0x11, 0x11, 0x11, 0x11}, {0xAA, 0xAA}, 0},
      {8, 32, 1, {5}, {0xAA, 0xAA}, 0},
      {24, 8, 1, {1, 2, 3}, {0xAA, 0xAA}, 0},  // no quantizer given
  };
  for (const auto& C : Cases) {
    std::vector<std::uint8_t> Dest(C.Expected.size(), 0xAA);
    EXPECT_EQ(ConvertPixelRow(C.Source.data(), Dest.data(), C.SourceBits, C.DestBits, C.Count, Palette, nullptr),
              C.Length)
        << C.SourceBits << " to " << C.DestBits;
    EXPECT_EQ(Dest, C.Expected) << C.SourceBits << " to " << C.DestBits;
  }
}

// 24-bit rows are reduced through the quantizer: each written index names a
// palette entry of the pixel's colour.
TEST(ConvertPixelRow, ReducesThroughTheQuantizer) {
  const std::array<TIEColorBGR, 3> Colors{MakeColorBGR(200, 0, 0), MakeColorBGR(0, 90, 0), MakeColorBGR(1, 2, 250)};
  TIEBitmap Image(3, 1, ie24RGB);
  for (std::int32_t X = 0; X < 3; ++X) Image.SetPixelBGR(X, 0, Colors[static_cast<std::size_t>(X)]);
  std::array<TIEColorBGR, 16> Palette{};
  const TIEQuantizer Quantizer(Image, Palette, 16);
  const std::array<std::size_t, 5> Order{2, 0, 1, 1, 2};
  std::vector<std::uint8_t> Row;
  for (const std::size_t I : Order) Row.insert(Row.end(), {Colors[I].b, Colors[I].g, Colors[I].r});

  std::vector<std::uint8_t> Bytes(6, 0xEE);
  ASSERT_EQ(ConvertPixelRow(Row.data(), Bytes.data(), 24, 8, 5, {}, &Quantizer), 5);
  std::vector<std::uint8_t> Nibbles(4, 0xEE);
  ASSERT_EQ(ConvertPixelRow(Row.data(), Nibbles.data(), 24, 4, 5, {}, &Quantizer), 3);
  for (std::size_t I = 0; I < Order.size(); ++I) {
    EXPECT_EQ(Palette[Bytes[I]], Colors[Order[I]]) << I;
    const std::uint8_t Nibble = I % 2 == 0 ? Nibbles[I / 2] >> 4 : Nibbles[I / 2] & 0x0F;
    EXPECT_EQ(Nibble, Bytes[I]) << I;
  }
  EXPECT_EQ(Bytes[5], 0xEE);
  EXPECT_EQ(Nibbles[2] & 0x0F, 0x0E);  // the low nibble after the odd count stays as it was
  EXPECT_EQ(Nibbles[3], 0xEE);
}

}  // namespace
