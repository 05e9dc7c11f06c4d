/*
 * Exports small bitmaps with BuildPackedDIB and checks the bytes at fixed offsets: a 40-byte
 * header, then the colour table if the depth has one, then rows padded to 4 bytes with the bottom
 * row first. Rectangles are given by start and exclusive end, and an end of 0 stands for the
 * bitmap's edge. The last test feeds the export back through CopyDIBToIEBitmap.
 */
#include "iedibexport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "iebitmap.h"
#include "iedibdecode.h"

namespace {

// Assembles the value low byte first, independent of the host's byte order and alignment; Offset +
// 4 must lie within Bytes.
std::uint32_t U32At(const std::vector<std::uint8_t>& Bytes, std::size_t Offset) {
  std::uint32_t Value = 0;
  for (std::size_t I = 0; I < 4; ++I) Value |= static_cast<std::uint32_t>(Bytes[Offset + I]) << (8 * I);
  return Value;
}

TEST(BuildPackedDIB, OneBitRowsBottomFirstWithBlackAndWhite) {
  TIEBitmap Bitmap(10, 2, ie1g);
  Bitmap.FillAll(0);
  Bitmap.GetRow(0)[0] = 0x80;  // top-left pixel set
  Bitmap.GetRow(1)[1] = 0x40;  // bottom row, pixel 9
  const std::vector<std::uint8_t> Dib = BuildPackedDIB(Bitmap, 0, 0, 0, 0, 300, 72);
  // Header, two table entries, and two rows whose 10 bits are padded to 4 bytes.
  ASSERT_EQ(Dib.size(), 40u + 8 + 2 * 4);
  EXPECT_EQ(U32At(Dib, 0), 40u);
  EXPECT_EQ(U32At(Dib, 4), 10u);
  EXPECT_EQ(U32At(Dib, 8), 2u);
  EXPECT_EQ(Dib[12], 1);
  EXPECT_EQ(Dib[14], 1);
  EXPECT_EQ(U32At(Dib, 24), 11811u);  // 300 dpi
  EXPECT_EQ(U32At(Dib, 28), 2834u);   // 72 dpi
  EXPECT_EQ(U32At(Dib, 40), 0u);
  EXPECT_EQ(U32At(Dib, 44), 0xFFFFFFFFu);
  EXPECT_EQ(Dib[48], 0x00);  // bottom row first
  EXPECT_EQ(Dib[49], 0x40);
  EXPECT_EQ(Dib[52], 0x80);
}

TEST(BuildPackedDIB, RectanglesStartAtTheirColumn) {
  TIEBitmap Bits(20, 3, ie1g);
  Bits.FillAll(0);
  Bits.GetRow(1)[1] = 0x10;  // pixel 11 of the middle row
  // The ends are exclusive: columns 3 to 14 make 12 pixels and row 1 alone makes one. As column 3
  // is not on a byte boundary, the bits must be shifted.
  std::vector<std::uint8_t> Dib = BuildPackedDIB(Bits, 3, 1, 15, 2, 96, 96);
  ASSERT_EQ(U32At(Dib, 4), 12u);
  ASSERT_EQ(U32At(Dib, 8), 1u);
  EXPECT_EQ(Dib[48], 0x00);
  EXPECT_EQ(Dib[49], 0x80);  // pixel 11 - 3 = 8, the first bit of the second byte

  TIEBitmap Colour(4, 2, ie24RGB);
  Colour.FillAll(0);
  Colour.GetRow(0)[6] = 9;  // blue of pixel 2 in the top row
  Dib = BuildPackedDIB(Colour, 2, 0, 3, 1, 96, 96);
  ASSERT_EQ(Dib.size(), 40u + 4);
  EXPECT_EQ(Dib[40], 9);
}

TEST(BuildPackedDIB, RectanglesOutsideTheBitmapGiveNothing) {
  TIEBitmap Bitmap(4, 4, ie24RGB);
  // In turn: a negative start, ends one past the width and the height, an end before its start,
  // and a start row equal to the height.
  for (auto [X1, Y1, X2, Y2] : {std::tuple{-1, 0, 0, 0}, std::tuple{0, 0, 5, 0}, std::tuple{0, 0, 0, 5},
                                std::tuple{3, 0, 2, 0}, std::tuple{0, 4, 0, 0}})
    EXPECT_TRUE(BuildPackedDIB(Bitmap, X1, Y1, X2, Y2, 96, 96).empty()) << X1 << Y1 << X2 << Y2;
}

TEST(BuildPackedDIB, PalettesOfEightBitFormats) {
  TIEBitmap Gray(3, 1, ie8g);
  Gray.FillAll(0);
  std::vector<std::uint8_t> Dib = BuildPackedDIB(Gray, 0, 0, 0, 0, 96, 96);
  ASSERT_EQ(Dib.size(), 40u + 1024 + 4);
  EXPECT_EQ(Dib[14], 8);
  // Entry 200 of the grey ramp has 200, or 0xC8, in all three channels.
  EXPECT_EQ(U32At(Dib, 40 + 200 * 4), 0x00C8C8C8u);

  TIEBitmap Indexed(3, 1, ie8p);
  Indexed.FillAll(0);
  Indexed.SetPaletteColor(1, TIEColorBGR{1, 2, 3});
  Indexed.GetRow(0)[2] = 1;
  Dib = BuildPackedDIB(Indexed, 0, 0, 0, 0, 96, 96);
  EXPECT_EQ(U32At(Dib, 44), 0x00030201u);
  EXPECT_EQ(Dib[1064 + 2], 1);
}

TEST(BuildPackedDIB, OtherFormatsGoThroughTwentyFourBits) {
  TIEBitmap Deep(2, 2, ieRGB48);
  Deep.FillAll(0);
  // Samples here are 16 bits wide with red first. Only the high byte survives, and it moves to
  // byte 2 of the BGR pixel.
  auto* const Pixel = reinterpret_cast<std::uint16_t*>(Deep.GetRow(0));
  Pixel[0] = 0xFF00;  // red of the top-left pixel
  const std::vector<std::uint8_t> Dib = BuildPackedDIB(Deep, 0, 0, 0, 0, 96, 96);
  ASSERT_EQ(Dib[14], 24);
  TIEBitmap Back;
  ASSERT_EQ(CopyDIBToIEBitmap(Dib, Back), 24);
  EXPECT_EQ(Back.GetRow(0)[2], 0xFF);
  EXPECT_EQ(Back.GetRow(0)[0], 0);
}

}  // namespace
