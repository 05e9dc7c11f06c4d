/*
 * Checks how TIEBitmap exchanges pixels with the framework's TBitmap and with DIB sections. The
 * tests set raw scan-line bytes or single pixels, convert, and compare the resulting format,
 * palette and pixels. Some copy a framework bitmap in through Assign or AssignTBitmap. Others
 * convert a bitmap whose own pixels already sit in a framework bitmap, usually set up by
 * AllocateHosted, and look at that host through AsTBitmap, because its format and the one
 * TIEBitmap reports have to stay in step.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics.h"
#include "iebitmap.h"
#include "iebitmap_testing.h"
#include "iedibbitmap.h"

namespace {

std::uint8_t* Line(TBitmap& Bitmap, int Row) { return static_cast<std::uint8_t*>(Bitmap.ScanLine(Row)); }

void MakeFramework(TBitmap& Bitmap, TPixelFormat Format, int Width, int Height) {
  Bitmap.SetPixelFormat(Format);
  Bitmap.SetSize(Width, Height);
}

// RGBQUAD lists blue first and MakeColorBGR takes red first, so an entry {1, 2, 3, 0} is expected
// back as MakeColorBGR(3, 2, 1).
void SetTable(TBitmap& Bitmap, std::initializer_list<RGBQUAD> Entries) {
  Bitmap.SetDIBColorTable(0, static_cast<std::int32_t>(Entries.size()), Entries.begin());
}

// The leftmost pixel is the top bit of its byte: X = 9 reads byte 1 shifted right by 6.
bool Bit(TIEBitmap& Bitmap, int X, int Y) { return (Bitmap.GetRow(Y)[X / 8] >> (7 - X % 8)) & 1; }

// A bitmap whose pixels live in a framework bitmap.
void AllocateHosted(TIEBitmap& Bitmap, int Width, int Height, TIEBitmapPixelFormat Format) {
  // The location has to be set before AllocatePixels, which then places the pixels accordingly. A
  // failing ASSERT_TRUE leaves this helper only, not the test that called it.
  TIEBitmapTestAccess::SetLocationField(Bitmap, ieTBitmap);
  ASSERT_TRUE(Bitmap.AllocatePixels(Width, Height, Format));
}

TEST(IEBitmapAssignTBitmap, OneBitBitmapsGiveBitsOrTwoColourPalettes) {
  TBitmap Mono;
  MakeFramework(Mono, pf1bit, 10, 2);
  ASSERT_TRUE(Mono.Monochrome());
  Line(Mono, 0)[0] = 0xA5;
  // Ten pixels need two bytes, and 0xC0 sets the last two of them, 8 and 9.
  Line(Mono, 0)[1] = 0xC0;
  Line(Mono, 1)[0] = 0x01;
  TIEBitmap Bitmap;
  // Set beforehand so that the check below proves Assign clears it.
  Bitmap.Solid = true;
  Bitmap.Assign(&Mono);
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g);
  EXPECT_EQ(Bitmap.GetWidth(), 10);
  EXPECT_EQ(Bitmap.GetRow(0)[0], 0xA5);
  EXPECT_EQ(Bitmap.GetRow(0)[1], 0xC0);
  EXPECT_EQ(Bitmap.GetRow(1)[0], 0x01);
  EXPECT_FALSE(Bitmap.Solid);

  TBitmap Coloured;
  MakeFramework(Coloured, pf1bit, 9, 1);
  // Red 200 and blue 150 instead of black and white make Monochrome false, so the bits must arrive
  // as palette indexes rather than as ie1g.
  SetTable(Coloured, {RGBQUAD{0, 0, 200, 0}, RGBQUAD{150, 0, 0, 0}});
  ASSERT_FALSE(Coloured.Monochrome());
  // 0x40 sets pixel 1 and 0x80 in the next byte sets pixel 8, which gives the index list below.
  Line(Coloured, 0)[0] = 0x40;
  Line(Coloured, 0)[1] = 0x80;
  Bitmap.AssignTBitmap(&Coloured);
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie8p);
  EXPECT_EQ(Bitmap.GetPaletteColor(0), MakeColorBGR(200, 0, 0));
  EXPECT_EQ(Bitmap.GetPaletteColor(1), MakeColorBGR(0, 0, 150));
  const std::uint8_t Indexes[] = {0, 1, 0, 0, 0, 0, 0, 0, 1};
  for (int X = 0; X < 9; ++X) EXPECT_EQ(Bitmap.GetPixel8(X, 0), Indexes[X]) << X;
}

TEST(IEBitmapAssignTBitmap, PaletteFormatsKeepTheirIndexesAndColours) {
  TBitmap Nibbles;
  MakeFramework(Nibbles, pf4bit, 3, 1);
  SetTable(Nibbles, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{1, 2, 3, 0}, RGBQUAD{4, 5, 6, 0}});
  // The high nibble is the left pixel: 0x21 gives indexes 2 and 1, and 0xF0 gives 15 for pixel 2.
  // Its low nibble lies beyond the width of 3.
  Line(Nibbles, 0)[0] = 0x21;
  Line(Nibbles, 0)[1] = 0xF0;
  TIEBitmap Bitmap;
  Bitmap.AssignTBitmap(&Nibbles);
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie8p);
  EXPECT_EQ(Bitmap.GetPixel8(0, 0), 2);
  EXPECT_EQ(Bitmap.GetPixel8(1, 0), 1);
  EXPECT_EQ(Bitmap.GetPixel8(2, 0), 15);
  EXPECT_EQ(Bitmap.GetPaletteColor(2), MakeColorBGR(6, 5, 4));

  TBitmap Bytes;
  MakeFramework(Bytes, pf8bit, 5, 2);
  SetTable(Bytes, {RGBQUAD{10, 20, 30, 0}});
  // Goes in through a second call at index 255, so both ends of the palette are checked.
  const RGBQUAD Last{7, 8, 9, 0};
  Bytes.SetDIBColorTable(255, 1, &Last);
  for (int X = 0; X < 5; ++X) Line(Bytes, 1)[X] = static_cast<std::uint8_t>(X == 4 ? 255 : X);
  Bitmap.AssignTBitmap(&Bytes);
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie8p);
  EXPECT_EQ(Bitmap.GetPixel8(3, 1), 3);
  EXPECT_EQ(Bitmap.GetPixel8(4, 1), 255);
  EXPECT_EQ(Bitmap.GetPaletteColor(0), MakeColorBGR(30, 20, 10));
  EXPECT_EQ(Bitmap.GetPaletteColor(255), MakeColorBGR(9, 8, 7));
}

TEST(IEBitmapAssignTBitmap, SixteenBitPixelsSpreadToEightBitChannels) {
  // Red 21, green 42 (6 bits) or 21 (5 bits), blue 9.
  const struct {
    // Channels are shifted up and their low bits stay zero: 21 << 3 = 168, 42 << 2 = 168, 9 << 3 =
    // 72. Full white therefore gives 248, or 252 for six-bit green, and not 255.
    TPixelFormat Format;
    std::uint16_t Value;
    TIEColorBGR Expected;
  } Cases[] = {{pf15bit, static_cast<std::uint16_t>(21 << 10 | 21 << 5 | 9), MakeColorBGR(168, 168, 72)},
               {pf16bit, static_cast<std::uint16_t>(21 << 11 | 42 << 5 | 9), MakeColorBGR(168, 168, 72)},
               {pf15bit, 0x7FFF, MakeColorBGR(248, 248, 248)},
               {pf16bit, 0xFFFF, MakeColorBGR(248, 252, 248)}};
  for (const auto& C : Cases) {
    TBitmap Words;
    MakeFramework(Words, C.Format, 3, 2);
    // Byte 4 of the row starts the third 16-bit pixel, which is read back as (2, 1).
    std::memcpy(Line(Words, 1) + 4, &C.Value, 2);
    TIEBitmap Bitmap;
    Bitmap.AssignTBitmap(&Words);
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(Bitmap.GetPixelBGR(2, 1), C.Expected) << int(C.Format) << " " << C.Value;
  }
}

TEST(IEBitmapAssignTBitmap, TrueColourRowsAreCopied) {
  for (TPixelFormat Format : {pf24bit, pf32bit}) {
    TBitmap Colour;
    MakeFramework(Colour, Format, 3, 2);
    const int Size = Format == pf24bit ? 3 : 4;
    for (int I = 0; I < 3 * Size; ++I) Line(Colour, 1)[I] = static_cast<std::uint8_t>(I + 1);
    TIEBitmap Bitmap;
    Bitmap.AssignTBitmap(&Colour);
    ASSERT_EQ(Bitmap.GetPixelFormat(), Format == pf24bit ? ie24RGB : ieRGB32);
    // Compares 9 or 12 bytes, the pixels alone, as the padding of a 24-bit row is not set here.
    EXPECT_EQ(std::memcmp(Bitmap.GetRow(1), Line(Colour, 1), static_cast<std::size_t>(3 * Size)), 0);
  }
}

TEST(IEBitmapAssignTBitmap, AFrameworkStoreTakesOnlyItsOwnFormats) {
  TBitmap Bytes;
  MakeFramework(Bytes, pf8bit, 4, 3);
  TIEBitmap Bitmap;
  // Makes the bitmap keep its pixels in a framework bitmap before it is given an 8-bit source.
  AllocateHosted(Bitmap, 1, 1, ie24RGB);
  Bitmap.AssignTBitmap(&Bytes);
  EXPECT_EQ(Bytes.PixelFormat(), pf24bit);  // the caller's bitmap was switched
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(Bitmap.GetWidth(), 4);
  EXPECT_EQ(Bitmap.GetHeight(), 3);
}

TEST(IEBitmapHostConvert, OneBitHostsExpandToColour) {
  TIEBitmap Bitmap;
  AllocateHosted(Bitmap, 10, 2, ie1g);
  Bitmap.GetRow(0)[0] = 0x80;
  Bitmap.GetRow(0)[1] = 0x40;
  Bitmap.GetRow(1)[0] = 0x00;
  Bitmap.GetRow(1)[1] = 0x00;
  Bitmap.ChangePixelFormat(ie24RGB);
  EXPECT_EQ(Bitmap.AsTBitmap()->PixelFormat(), pf24bit);
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  // Ten pixels of 3 bytes take 30, rounded up to a multiple of 4.
  EXPECT_EQ(Bitmap.GetRowLength(), 32);
  EXPECT_EQ(Bitmap.GetPixelBGR(0, 0), MakeColorBGR(255, 255, 255));
  EXPECT_EQ(Bitmap.GetPixelBGR(1, 0), MakeColorBGR(0, 0, 0));
  EXPECT_EQ(Bitmap.GetPixelBGR(9, 0), MakeColorBGR(255, 255, 255));
  EXPECT_EQ(Bitmap.GetPixelBGR(9, 1), MakeColorBGR(0, 0, 0));
}

TEST(IEBitmapHostConvert, ColourHostsTurnBlackAndWhiteByTheDitherMethod) {
  for (std::uint8_t Method : {0, 1}) {
    TIEBitmap Bitmap;
    AllocateHosted(Bitmap, 8, 8, ie24RGB);
    for (int Y = 0; Y < 8; ++Y) {
      for (int X = 0; X < 8; ++X)
        Bitmap.SetPixelBGR(X, Y, X < 4 ? MakeColorBGR(128, 128, 128) : MakeColorBGR(255, 255, 255));
    }
    Bitmap.DitherMethod = Method;
    // Marks one alpha value to show that the conversion leaves the alpha channel alone.
    Bitmap.GetAlphaBitmap()->SetPixel8(1, 1, 5);
    Bitmap.ConvertPixelsTo(ie1g);
    EXPECT_EQ(Bitmap.AsTBitmap()->PixelFormat(), pf1bit);
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g);
    EXPECT_EQ(Bitmap.GetAlphaAt(1, 1), 5);
    // Half the pixels are 128 and half 255. Method 1 compares with their mean, so the left half
    // turns black throughout; method 0 gives it a pattern that follows DitherMatrix.
    for (int Y = 0; Y < 8; ++Y) {
      for (int X = 0; X < 8; ++X) {
        // Grey 128 is dithered at level 32 or falls below the mean threshold (grey 191).
        const bool White = X >= 4 || (Method == 0 && 32 > DitherMatrix[X][Y]);
        EXPECT_EQ(Bit(Bitmap, X, Y), White) << int(Method) << ": " << X << "," << Y;
      }
    }
  }
}

TEST(IEBitmapHostConvert, ColourHostsBecomeGrey) {
  TIEBitmap Bitmap;
  AllocateHosted(Bitmap, 3, 2, ie24RGB);
  Bitmap.FillAll(0);
  Bitmap.SetPixelBGR(2, 1, MakeColorBGR(200, 100, 50));
  Bitmap.ConvertPixelsTo(ie8g);
  EXPECT_EQ(Bitmap.AsTBitmap()->PixelFormat(), pf8bit);
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie8g);
  // The weights give (4200 + 7100 + 400) / 100 = 117.
  EXPECT_EQ(Bitmap.GetPixel8(2, 1), (200 * 21 + 100 * 71 + 50 * 8) / 100);
  EXPECT_EQ(Bitmap.GetPixel8(0, 0), 0);
}

TEST(IEBitmapHostConvert, OtherCombinationsKeepTheHostAndItsFormat) {
  TIEBitmap Bitmap;
  AllocateHosted(Bitmap, 5, 2, ie24RGB);
  Bitmap.SetPixelBGR(4, 1, MakeColorBGR(1, 2, 3));
  // The same bitmap goes through all four requests. Its rows stay at 5 * 3 = 15 bytes rounded up
  // to 16, while 48-bit pixels would need 30.
  for (TIEBitmapPixelFormat Asked : {ie32f, ieRGB48, ieCMYK, ie8p}) {
    Bitmap.ConvertPixelsTo(Asked);
    EXPECT_EQ(Bitmap.AsTBitmap()->PixelFormat(), pf24bit);
    EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    // Rows are never taken to be longer than the host's.
    EXPECT_EQ(Bitmap.GetRowLength(), 16);
    EXPECT_EQ(Bitmap.GetPixelBGR(4, 1), MakeColorBGR(1, 2, 3));
  }
}

TEST(IEBitmapHostConvert, EmptyHostsTakeTheFormatAlone) {
  const struct {
    TIEBitmapPixelFormat Asked;
    TPixelFormat Host;
  } Cases[] = {{ie1g, pf1bit}, {ie24RGB, pf24bit}};
  for (const auto& C : Cases) {
    // Declared before Bitmap, so it is destroyed after the object that wraps it.
    TBitmap Empty;
    TIEBitmap Bitmap;
    Bitmap.WrapTBitmap(&Empty, true);
    Bitmap.ConvertPixelsTo(C.Asked);
    EXPECT_EQ(Empty.PixelFormat(), C.Host);
    EXPECT_EQ(Bitmap.GetWidth(), 0);
  }
}

TEST(IEBitmapHostConvert, AFrameworkSourceThatCannotTurnColourIsNotMisread) {
  TIEBitmap Source;
  AllocateHosted(Source, 4, 4, ie8p);
  // With a single index throughout, opposite corners of Dest must agree afterwards.
  Source.FillAll(3);
  TIEBitmap Dest(4, 4, ieCMYK);
  Dest.FillAll(0);
  Dest.CopyConverted(Source);
  EXPECT_EQ(Source.AsTBitmap()->PixelFormat(), pf8bit);
  EXPECT_EQ(Dest.GetPixelCMYK(3, 3), Dest.GetPixelCMYK(0, 0));
}

TEST(IEBitmapImportDib, SectionsOfOneAndTwentyFourBits) {
  for (bool Hosted : {false, true}) {
    TIEDibbitmap Bits;
    ASSERT_TRUE(Bits.CreateSection(12, 3, 1));
    // 0x90 sets pixels 8 and 11, the latter being the last of the row.
    Bits.GetRow(2)[1] = 0x90;
    TIEBitmap Bitmap;
    // This host has to change both size and format during the import, yet must remain a framework
    // bitmap.
    if (Hosted) AllocateHosted(Bitmap, 1, 1, ie24RGB);
    Bitmap.ImportDibPixels(&Bits);
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g) << Hosted;
    EXPECT_EQ(Bitmap.Location(), Hosted ? ieTBitmap : ieInMemory);
    EXPECT_EQ(Bitmap.GetWidth(), 12);
    EXPECT_EQ(Bitmap.GetRow(2)[1], 0x90);

    TIEDibbitmap Colour;
    ASSERT_TRUE(Colour.CreateSection(2, 2, 24));
    // Bytes run blue, green, red, so 4, 5, 6 of the second pixel mean red 6, green 5, blue 4.
    std::memcpy(Colour.GetRow(0), "\x01\x02\x03\x04\x05\x06", 6);
    Bitmap.ImportDibPixels(&Colour);
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(Bitmap.GetPixelBGR(1, 0), MakeColorBGR(6, 5, 4));
  }
  TIEBitmap Untouched(2, 2, ie8g);
  Untouched.ImportDibPixels(nullptr);
  EXPECT_EQ(Untouched.GetPixelFormat(), ie8g);
}

}  // namespace
