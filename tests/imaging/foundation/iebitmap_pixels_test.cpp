/*
 * Checks access to single pixels, to the alpha channel and to the palette across the pixel
 * formats. The alpha channel is a bitmap of its own that comes into being when it is first asked
 * for, and DropAlpha removes it, blending the colours first for ie24RGB. Setters keep the Solid
 * flag in step with what they write. GetPixelAsBGR is the common reader that turns each format's
 * stored value into a BGR colour.
 */
#include <gtest/gtest.h>

#include "iebitmap.h"

namespace {

TEST(IEBitmapPixels, AlphaIsMadeOnDemandFullyOpaque) {
  TIEBitmap Bitmap(3, 2, ie24RGB);
  EXPECT_FALSE(Bitmap.HasAlpha());
  // This read creates the channel, which is why HasAlpha changes from false to true around it. New
  // alpha values are 255, so the picture looks the same as before.
  EXPECT_EQ(Bitmap.GetAlphaAt(2, 1), 255);
  ASSERT_TRUE(Bitmap.HasAlpha());
  EXPECT_TRUE(Bitmap.GetAlphaBitmap()->Solid);
  EXPECT_TRUE(Bitmap.GetAlphaBitmap()->ServesAsAlpha());
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetAlphaBitmap(), nullptr);  // an alpha channel has none of its own
  Bitmap.Solid = true;
  // One value below 255 is enough to end solidity, and the flag cleared is that of the bitmap that
  // owns the channel.
  Bitmap.SetAlphaAt(0, 0, 254);
  EXPECT_FALSE(Bitmap.Solid);
  EXPECT_EQ(Bitmap.GetAlphaAt(0, 0), 254);
}

TEST(IEBitmapPixels, DropAlphaBlendsOntoTheBackground) {
  const struct {
    // Over white, black with alpha 128 keeps 255 * (255 - 128) / 255 = 127 of the background;
    // alpha 0 shows only the background and alpha 255 only the pixel.
    std::uint8_t Pixel, Alpha, Expected;
  } Cases[] = {{0, 0, 255}, {0, 255, 0}, {255, 255, 255}, {0, 128, 127}};
  for (const auto& C : Cases) {
    TIEBitmap Bitmap(1, 1, ie24RGB);
    Bitmap.SetPixelBGR(0, 0, MakeColorBGR(C.Pixel, C.Pixel, C.Pixel));
    Bitmap.SetAlphaAt(0, 0, C.Alpha);
    Bitmap.DropAlpha(true, 0xFFFFFF);
    EXPECT_FALSE(Bitmap.HasAlpha());
    EXPECT_EQ(Bitmap.GetPixelBGR(0, 0).r, C.Expected) << int(C.Pixel) << " " << int(C.Alpha);
  }
  // Over a black background a difference of 255 comes out as 254.
  TIEBitmap White(1, 1, ie24RGB);
  White.SetPixelBGR(0, 0, MakeColorBGR(255, 255, 255));
  White.SetAlphaAt(0, 0, 255);
  White.DropAlpha(true, 0);
  EXPECT_EQ(White.GetPixelBGR(0, 0).g, 254);
  // Other formats lose the channel without blending.
  TIEBitmap Grey(1, 1, ie8g);
  Grey.SetPixel8(0, 0, 10);
  // With alpha 0 a blend would have turned the pixel white, so the 10 read back shows that none
  // took place.
  Grey.SetAlphaAt(0, 0, 0);
  Grey.DropAlpha(true, 0xFFFFFF);
  EXPECT_FALSE(Grey.HasAlpha());
  EXPECT_EQ(Grey.GetPixel8(0, 0), 10);
}

TEST(IEBitmapPixels, SettersClearSolidOnlyBelowTheMaximum) {
  TIEBitmap Grey(2, 2, ie8g);
  Grey.FillAll(255);
  Grey.SetPixel8(0, 0, 255);
  EXPECT_TRUE(Grey.Solid);
  Grey.SetPixel8(0, 0, 254);
  EXPECT_FALSE(Grey.Solid);
  TIEBitmap Deep(1, 1, ieGray16);
  Deep.FillAll(65535);
  EXPECT_TRUE(Deep.Solid);
  // The maximum depends on the format: 65535 for 16-bit grey, where 255 is the limit for 8-bit
  // grey.
  Deep.SetPixel16(0, 0, 65534);
  EXPECT_FALSE(Deep.Solid);
  TIEBitmap Wide(1, 1, ieRGB48);
  Wide.Solid = true;
  Wide.SetPixelBGR48(0, 0, TIEColorRGB48{65535, 65535, 65535});
  EXPECT_TRUE(Wide.Solid);
  // A single channel below the maximum is enough to clear the flag.
  Wide.SetPixelBGR48(0, 0, TIEColorRGB48{65535, 1, 65535});
  EXPECT_FALSE(Wide.Solid);
}

TEST(IEBitmapPixels, PaletteCopiesAndRanges) {
  TIEBitmap Source(2, 2, ie8p);
  EXPECT_EQ(Source.GetPaletteCount(), 256);
  Source.SetPaletteColor(3, MakeColorBGR(10, 20, 30));
  Source.SetPaletteColor(256, MakeColorBGR(1, 1, 1));  // outside: ignored
  Source.UsedColors = 17;
  TIEBitmap Dest(1, 1, ie24RGB);
  Source.ClonePaletteInto(Dest);
  EXPECT_EQ(Dest.GetPaletteCount(), 256);
  EXPECT_EQ(Dest.GetPaletteColor(3), MakeColorBGR(10, 20, 30));
  EXPECT_EQ(Dest.UsedColors, 17);
  TIEBitmap NoPalette(1, 1, ie24RGB);
  // A source without a palette takes away the one Dest got above and sets UsedColors from 17 back
  // to 256.
  NoPalette.ClonePaletteInto(Dest);
  EXPECT_EQ(Dest.GetPaletteCount(), 0);
  EXPECT_EQ(Dest.UsedColors, 256);
}

TEST(IEBitmapPixels, GetPixelAsBGRReadsEveryFormat) {
  const TIEColorBGR Expected = MakeColorBGR(200, 100, 50);
  TIEBitmap Colour(1, 1, ie24RGB);
  Colour.SetPixelBGR(0, 0, Expected);
  EXPECT_EQ(Colour.GetPixelAsBGR(0, 0), Expected);
  TIEBitmap Bits(9, 1, ie1g);
  Bits.FillAll(0);
  Bits.GetRow(0)[1] = 0x40;  // pixel 9
  EXPECT_EQ(Bits.GetPixelAsBGR(9, 0), MakeColorBGR(255, 255, 255));
  EXPECT_EQ(Bits.GetPixelAsBGR(8, 0), MakeColorBGR(0, 0, 0));
  TIEBitmap Palette(1, 1, ie8p);
  Palette.SetPaletteColor(7, Expected);
  Palette.SetPixel8(0, 0, 7);
  EXPECT_EQ(Palette.GetPixelAsBGR(0, 0), Expected);
  TIEBitmap Deep(1, 1, ieGray16);
  // Only the high byte survives the reduction to 8 bits: 0xABCD becomes 0xAB.
  Deep.SetPixel16(0, 0, 0xABCD);
  EXPECT_EQ(Deep.GetPixelAsBGR(0, 0), MakeColorBGR(0xAB, 0xAB, 0xAB));
  TIEBitmap Float(1, 1, ie32f);
  // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
  Float.SetPixelFloat(0, 0, 0.5f);
  EXPECT_EQ(Float.GetPixelAsBGR(0, 0), MakeColorBGR(127, 127, 127));
  TIEBitmap Wide(1, 1, ieRGB48);
  // The high bytes 0xC8, 0x64 and 0x32 are 200, 100 and 50.
  Wide.SetPixelBGR48(0, 0, TIEColorRGB48{0xC800, 0x6400, 0x3200});
  EXPECT_EQ(Wide.GetPixelAsBGR(0, 0), Expected);
  TIEBitmap Four(1, 1, ieRGB32);
  // The bytes of a pixel are blue, green, red; the fourth plays no part in the colour.
  Four.GetRow(0)[0] = 50;
  Four.GetRow(0)[1] = 100;
  Four.GetRow(0)[2] = 200;
  EXPECT_EQ(Four.GetPixelAsBGR(0, 0), Expected);
  TIEBitmap Lab(1, 1, ieCIELab);
  *reinterpret_cast<TIELabColor*>(Lab.GetRow(0)) = RGBToCIELab(Expected);
  const TIEColorBGR Back = Lab.GetPixelAsBGR(0, 0);
  // The trip to CIELab and back is not exact, so each channel may be off by up to 2.
  EXPECT_NEAR(Back.r, 200, 2);
  EXPECT_NEAR(Back.g, 100, 2);
  EXPECT_NEAR(Back.b, 50, 2);
}

}  // namespace
