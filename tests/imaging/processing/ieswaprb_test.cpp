/*
 * Small byte arrays with known contents check the exchange of red and blue in place, between two
 * buffers, on 16-bit channels and on palette entries.
 */
#include "ieswaprb.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SwapRB, ExchangesTheOuterBytesOfEachPixel) {
  // The seventh byte lies past the two pixels and has to survive, which shows a loop running too
  // far.
  std::vector<std::uint8_t> Data = {1, 2, 3, 4, 5, 6, 7};
  SwapRB(Data.data(), 2);
  EXPECT_EQ(Data, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 7}));
  const std::vector<std::uint8_t> Source = {1, 2, 3, 4, 5, 6};
  std::vector<std::uint8_t> Dest(6);
  CopySwapRB(Dest.data(), Source.data(), 2);
  EXPECT_EQ(Dest, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(Source, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(SwapRB48, ExchangesWholeWords) {
  std::vector<std::uint8_t> Data = {1, 2, 3, 4, 5, 6, 9};
  SwapRB48(Data.data(), 1);
  EXPECT_EQ(Data, (std::vector<std::uint8_t>{5, 6, 3, 4, 1, 2, 9}));
}

TEST(SwapPaletteRB, StopsAtCountAndAtThePaletteEnd) {
  std::vector<TIEColorBGR> Palette = {{1, 2, 3}, {4, 5, 6}};
  SwapPaletteRB(Palette, 1);
  EXPECT_EQ(Palette[0], (TIEColorBGR{3, 2, 1}));
  EXPECT_EQ(Palette[1], (TIEColorBGR{4, 5, 6}));
  // The count of 99 is held to the two entries.
  SwapPaletteRB(Palette, 99);
  EXPECT_EQ(Palette[1], (TIEColorBGR{6, 5, 4}));
}

}  // namespace
