/*
 * Exercises bitmaps and their canvases by comparing what is drawn with the raw row bytes, colour
 * tables and GDI handles behind them. The small helpers at the top read rows, words and tables,
 * and the tests build on them. Many tests follow one path: set format and size, write pixels
 * through the rows or the canvas, change the bitmap, then read it back the other way. Asking for a
 * row can itself change a bitmap from device-dependent to DIB, so the order of the checks matters.
 * The canvas tests share a fixture that gives each of them a fresh white bitmap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics.h"
#include "graphicserrors.h"

namespace {

// ScanLine turns a device-dependent bitmap into a DIB, so calling this is not a pure read. Check
// HandleType or PixelFormat first where the device-dependent state matters.
std::uint8_t* Row(TBitmap& Bitmap, std::int32_t Y) { return static_cast<std::uint8_t*>(Bitmap.ScanLine(Y)); }

std::uint16_t Word(TBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  std::uint16_t Value;
  // Copying the two bytes avoids reading them through a pointer of another type.
  std::memcpy(&Value, Row(Bitmap, Y) + 2 * X, 2);
  return Value;
}

// RGBQUAD stores blue first, so the arguments are turned round here and callers can write red,
// green, blue.
RGBQUAD Quad(BYTE Red, BYTE Green, BYTE Blue) { return RGBQUAD{Blue, Green, Red, 0}; }

// The reserved fourth byte is left out, since it carries no colour.
bool SameQuad(const RGBQUAD& A, const RGBQUAD& B) {
  return A.rgbRed == B.rgbRed && A.rgbGreen == B.rgbGreen && A.rgbBlue == B.rgbBlue;
}

std::vector<RGBQUAD> ColorTable(const TBitmap& Bitmap) {
  std::vector<RGBQUAD> Table(256);
  // Room is made for the largest table and then cut to the count that was returned: 2 entries for
  // a 1-bit bitmap, none for a 24-bit one.
  Table.resize(Bitmap.GetDIBColorTable(0, 256, Table.data()));
  return Table;
}

// The leading Bits bits of two rows agree.
bool SameLeadingBits(const std::uint8_t* A, const std::uint8_t* B, std::int64_t Bits) {
  const auto Whole = static_cast<std::size_t>(Bits / 8);
  if (std::memcmp(A, B, Whole) != 0) return false;
  const int Rest = static_cast<int>(Bits % 8);
  // The leftmost pixel sits in the highest bit, so the mask keeps the top Rest bits. For 13 bits,
  // Whole is 1 and Rest is 5: 0xFF00 >> 5 is 0x07F8, cut to 0xF8.
  const auto Mask = static_cast<std::uint8_t>(0xFF00u >> Rest);
  // Rest is tested first so that a row ending on a whole byte does not have the byte after it
  // read.
  return Rest == 0 || ((A[Whole] ^ B[Whole]) & Mask) == 0;
}

void Sized(TBitmap& Bitmap, TPixelFormat Format, std::int32_t Width, std::int32_t Height) {
  // The format is set while a new bitmap is still empty, so the pixels are made in it and need no
  // conversion.
  Bitmap.SetPixelFormat(Format);
  Bitmap.SetSize(Width, Height);
}

struct TStrideCase {
  TPixelFormat Format;
  std::int32_t Width;
  std::ptrdiff_t RowBytes;
};

TEST(Bitmap, RowsOfEveryFormatArePaddedAndRowZeroIsTheTop) {
  // Rows are rounded up to four bytes: 33 one-bit pixels need 5 bytes and take 8, and three 24-bit
  // pixels need 9 and take 12.
  const TStrideCase Cases[] = {{pf1bit, 33, 8}, {pf4bit, 9, 8},   {pf8bit, 5, 8},  {pf15bit, 3, 8},
                               {pf16bit, 3, 8}, {pf24bit, 3, 12}, {pf32bit, 3, 12}};
  for (const TStrideCase& Case : Cases) {
    SCOPED_TRACE(Case.Format);
    TBitmap Bitmap;
    Sized(Bitmap, Case.Format, Case.Width, 4);
    EXPECT_EQ(Bitmap.PixelFormat(), Case.Format);
    EXPECT_EQ(Bitmap.HandleType(), bmDIB);
    // The difference is positive because the rows are stored bottom-up: row 0, the top one, has
    // the highest address.
    EXPECT_EQ(Row(Bitmap, 0) - Row(Bitmap, 1), Case.RowBytes);
    EXPECT_EQ(Row(Bitmap, 0) - Row(Bitmap, 3), 3 * Case.RowBytes);
    // New pixels are white (the brush); a black dot drawn at the top-left
    // corner shows in row 0 and not in row 1.
    Bitmap.Canvas().SetPixels(0, 0, clBlack);
    EXPECT_EQ(Bitmap.Canvas().Pixels(0, 1), clWhite);
    EXPECT_NE(Row(Bitmap, 0)[0], Row(Bitmap, 1)[0]);
  }
}

// Full red, green and blue each light up one whole field, which shows its place and width. Green
// is 0x03E0 with five bits and 0x07E0 with six, and the extra bit moves red from 0x7C00 up to
// 0xF800. clLime is used because clGreen is only half as bright.
TEST(Bitmap, SixteenBitFormatsHoldFiveSixFiveOrFiveFiveFiveBits) {
  for (const TPixelFormat Format : {pf15bit, pf16bit}) {
    TBitmap Bitmap;
    Sized(Bitmap, Format, 3, 1);
    Bitmap.Canvas().SetPixels(0, 0, clRed);
    Bitmap.Canvas().SetPixels(1, 0, clLime);
    Bitmap.Canvas().SetPixels(2, 0, clBlue);
    EXPECT_EQ(Word(Bitmap, 0, 0), Format == pf15bit ? 0x7C00 : 0xF800);
    EXPECT_EQ(Word(Bitmap, 1, 0), Format == pf15bit ? 0x03E0 : 0x07E0);
    EXPECT_EQ(Word(Bitmap, 2, 0), 0x001F);
  }
}

TEST(Bitmap, ColourTableRoundTripsAndColoursThePixels) {
  TBitmap Bitmap;
  Sized(Bitmap, pf8bit, 4, 2);
  std::vector<RGBQUAD> Ramp;
  // Red rises while green falls, so each entry is different and a shifted table would show. Entry
  // 200 is (200, 55, 7).
  for (int I = 0; I < 256; ++I) Ramp.push_back(Quad(static_cast<BYTE>(I), static_cast<BYTE>(255 - I), 7));
  EXPECT_EQ(Bitmap.SetDIBColorTable(0, 256, Ramp.data()), 256);
  const std::vector<RGBQUAD> Read = ColorTable(Bitmap);
  ASSERT_EQ(Read.size(), 256u);
  for (int I = 0; I < 256; ++I) EXPECT_TRUE(SameQuad(Read[I], Ramp[I])) << I;

  // The logical palette follows the table.
  PALETTEENTRY Entries[256];
  ASSERT_EQ(GetPaletteEntries(Bitmap.Palette(), 0, 256, Entries), 256u);
  EXPECT_EQ(Entries[200].peRed, 200);
  EXPECT_EQ(Entries[200].peGreen, 55);
  const RGBQUAD Red = Quad(255, 0, 0);
  EXPECT_EQ(Bitmap.SetDIBColorTable(200, 1, &Red), 1);
  // The palette is asked for again after the change. Reading starts at entry 200, so the result
  // lands in Entries[0], where green must have gone from 55 to 0.
  GetPaletteEntries(Bitmap.Palette(), 200, 1, Entries);
  EXPECT_EQ(Entries[0].peGreen, 0);

  // The table is the section's own: an index written through the rows draws in its colour.
  Row(Bitmap, 1)[3] = 200;
  EXPECT_EQ(Bitmap.Canvas().Pixels(3, 1), clRed);

  // Requests are cut at the table's end.
  EXPECT_EQ(Bitmap.SetDIBColorTable(250, 10, Ramp.data()), 6);
  EXPECT_EQ(Bitmap.SetDIBColorTable(-1, 2, Ramp.data()), 0);
  RGBQUAD Spare;
  EXPECT_EQ(Bitmap.GetDIBColorTable(256, 1, &Spare), 0);

  // Direct-colour pixels hold their colours themselves, so there is no table to set or read and no
  // palette.
  TBitmap Direct;
  Sized(Direct, pf24bit, 2, 2);
  EXPECT_EQ(Direct.SetDIBColorTable(0, 1, &Red), 0);
  EXPECT_TRUE(ColorTable(Direct).empty());
  EXPECT_EQ(Direct.Palette(), nullptr);
}

// One bit per pixel is not enough to count as monochrome: a DIB's table must also be black and
// white. Red and blue entries end it, and so does a deeper format.
TEST(Bitmap, MonochromeIsOneBitBlackAndWhite) {
  TBitmap Bitmap;
  Sized(Bitmap, pf1bit, 8, 1);
  EXPECT_TRUE(Bitmap.Monochrome());
  const RGBQUAD RedBlue[2] = {Quad(255, 0, 0), Quad(0, 0, 255)};
  Bitmap.SetDIBColorTable(0, 2, RedBlue);
  EXPECT_FALSE(Bitmap.Monochrome());
  Bitmap.SetPixelFormat(pf8bit);
  EXPECT_FALSE(Bitmap.Monochrome());
}

// Fills the rows with bytes that differ from row to row and column to column.
void FillPattern(TBitmap& Bitmap, std::int32_t RowBytes) {
  // RowBytes may take in the padding at the end of a row but must not exceed the stride. Byte 3 of
  // row 2 becomes 21 + 26 + 1 = 48.
  for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) {
    for (std::int32_t X = 0; X < RowBytes; ++X) Row(Bitmap, Y)[X] = static_cast<std::uint8_t>(X * 7 + Y * 13 + 1);
  }
}

struct TDepthCase {
  TPixelFormat Format;
  std::int32_t BitsPerPixel;
  std::int32_t Width;
};

// Grows and then shrinks a patterned bitmap in several depths. The widths are chosen so that in
// the 1-bit and 4-bit cases the last kept pixel ends inside a byte, where a copy by whole bytes
// would go wrong.
TEST(Bitmap, SizeChangesKeepTheTopLeftPicture) {
  const TDepthCase Cases[] = {{pf1bit, 1, 21}, {pf4bit, 4, 7}, {pf8bit, 8, 6}, {pf24bit, 24, 5}, {pf32bit, 32, 3}};
  for (const TDepthCase& Case : Cases) {
    SCOPED_TRACE(Case.Format);
    TBitmap Bitmap;
    Sized(Bitmap, Case.Format, Case.Width, 5);
    if (Case.Format == pf8bit) {
      // A table that repeats one colour: the indexes must survive as they are.
      const std::vector<RGBQUAD> Black(256, Quad(0, 0, 0));
      Bitmap.SetDIBColorTable(0, 256, Black.data());
    }
    // The distance between two rows is the stride, so the padding is filled as well and stray bits
    // there would show up when the bitmap is widened.
    FillPattern(Bitmap, static_cast<std::int32_t>(Row(Bitmap, 0) - Row(Bitmap, 1)));
    TBitmap Original;
    // The copy is taken before the first resize, as the picture to compare with.
    Original.Assign(&Bitmap);
    const auto Check = [&](std::int32_t Width, std::int32_t Height) {
      // Only the part present in both sizes is compared. At 1 bit, 21 pixels widened to 30 leave
      // 21 bits to check; narrowed to 19 they leave 19, two whole bytes and three bits.
      const std::int32_t KeptBits = Case.BitsPerPixel * std::min(Width, Case.Width);
      for (std::int32_t Y = 0; Y < std::min(Height, 5); ++Y) {
        EXPECT_TRUE(SameLeadingBits(Row(Bitmap, Y), Row(Original, Y), KeptBits))
            << Width << "x" << Height << " row " << Y;
      }
    };
    Bitmap.SetSize(Case.Width + 9, 8);
    Check(Case.Width + 9, 8);
    // New columns, also those that share a byte with kept ones, take the fill.
    EXPECT_EQ(Bitmap.Canvas().Pixels(Case.Width, 0), Bitmap.Canvas().Pixels(Case.Width + 8, 0));
    // Width and height are changed one at a time here, so each setter must keep the other
    // dimension's pixels.
    Bitmap.SetWidth(Case.Width - 2);
    Bitmap.SetHeight(3);
    Check(Case.Width - 2, 3);
    EXPECT_EQ(Bitmap.PixelFormat(), Case.Format);
  }
}

TEST(Bitmap, NewAreaTakesTheBrushColour) {
  TBitmap Bitmap;
  Sized(Bitmap, pf24bit, 2, 2);
  Bitmap.Canvas().SetPixels(1, 1, clBlue);
  // The brush is changed after the first pixels were made, so the old area stays white and only
  // column 3 and row 2 turn red.
  Bitmap.Canvas().Brush().SetColor(clRed);
  Bitmap.SetSize(4, 3);
  EXPECT_EQ(Bitmap.Canvas().Pixels(0, 0), clWhite);
  EXPECT_EQ(Bitmap.Canvas().Pixels(1, 1), clBlue);
  EXPECT_EQ(Bitmap.Canvas().Pixels(3, 0), clRed);
  EXPECT_EQ(Bitmap.Canvas().Pixels(0, 2), clRed);
  // An empty bitmap has no handle but still remembers the dimension that is not zero.
  Bitmap.SetSize(0, 3);
  EXPECT_EQ(Bitmap.Handle(), nullptr);
  EXPECT_EQ(Bitmap.Height(), 3);
}

TEST(Bitmap, FormatChangesKeepThePicture) {
  TBitmap Bitmap;
  Sized(Bitmap, pf8bit, 4, 1);
  const RGBQUAD Two[2] = {Quad(10, 20, 30), Quad(200, 100, 50)};
  // Only entries 3 and 4 are set, and the first two pixels point at them, so the conversion has to
  // look the colours up rather than copy the indexes.
  Bitmap.SetDIBColorTable(3, 2, Two);
  Row(Bitmap, 0)[0] = 3;
  Row(Bitmap, 0)[1] = 4;
  Bitmap.SetPixelFormat(pf24bit);
  // 24-bit pixels are stored blue, green, red: (10, 20, 30) becomes 30, 20, 10.
  const std::uint8_t Expected24[6] = {30, 20, 10, 50, 100, 200};
  EXPECT_EQ(std::memcmp(Row(Bitmap, 0), Expected24, 6), 0);

  Bitmap.SetPixelFormat(pf32bit);
  EXPECT_EQ(std::memcmp(Row(Bitmap, 0), Expected24, 3), 0);
  // The second pixel starts at byte 4 in 32 bits but at byte 3 in 24. The fourth byte of each
  // pixel is not compared.
  EXPECT_EQ(std::memcmp(Row(Bitmap, 0) + 4, Expected24 + 3, 3), 0);

  Bitmap.SetPixelFormat(pf15bit);
  // Each channel loses its low three bits: 10, 20 and 30 become 1, 2 and 3, which gives 0x0443.
  EXPECT_EQ(Word(Bitmap, 0, 0), (10 >> 3 << 10) | (20 >> 3 << 5) | (30 >> 3));

  // To one bit: the nearest of black and white.
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.Canvas().SetPixels(0, 0, clBlack);
  Bitmap.Canvas().SetPixels(1, 0, clWhite);
  // 0x28 is 40, nearer to black; 0xDC below is 220, nearer to white.
  Bitmap.Canvas().SetPixels(2, 0, 0x282828);
  Bitmap.Canvas().SetPixels(3, 0, 0xDCDCDC);
  Bitmap.SetPixelFormat(pf1bit);
  EXPECT_TRUE(Bitmap.Monochrome());
  // Black, white, black, white gives the bits 0101 in the upper half of the byte. The lower half
  // lies beyond the four pixels and is masked out.
  EXPECT_EQ(Row(Bitmap, 0)[0] & 0xF0, 0x50);

  // A larger palette keeps the smaller one's entries first.
  Bitmap.SetPixelFormat(pf8bit);
  const std::vector<RGBQUAD> Table = ColorTable(Bitmap);
  ASSERT_EQ(Table.size(), 256u);
  EXPECT_TRUE(SameQuad(Table[0], Quad(0, 0, 0)));
  EXPECT_TRUE(SameQuad(Table[1], Quad(255, 255, 255)));
  EXPECT_EQ(Bitmap.Canvas().Pixels(1, 0), clWhite);
  EXPECT_EQ(Bitmap.Canvas().Pixels(2, 0), clBlack);

  // The refused format must leave the bitmap in the one it had.
  EXPECT_THROW(Bitmap.SetPixelFormat(pfCustom), EInvalidGraphic);
  EXPECT_EQ(Bitmap.PixelFormat(), pf8bit);
}

TEST(Bitmap, NewBitmapIsDeviceDependentUntilItsRowsAreAsked) {
  TBitmap Bitmap;
  EXPECT_EQ(Bitmap.PixelFormat(), pfDevice);
  EXPECT_EQ(Bitmap.HandleType(), bmDDB);
  EXPECT_EQ(Bitmap.Handle(), nullptr);
  Bitmap.SetSize(4, 2);
  ASSERT_NE(Bitmap.Handle(), nullptr);
  EXPECT_EQ(Bitmap.PixelFormat(), pfDevice);
  Bitmap.Canvas().SetPixels(2, 1, clRed);
  // Called only for its side effect: asking for the row makes the bitmap a DIB.
  Row(Bitmap, 1);
  EXPECT_EQ(Bitmap.HandleType(), bmDIB);
  HDC Screen = GetDC(nullptr);
  const int ScreenBits = GetDeviceCaps(Screen, BITSPIXEL);
  ReleaseDC(nullptr, Screen);
  // The DIB takes its depth from the screen, so the expected format is worked out at run time; a
  // depth other than 24 or 16 is expected to give 32 bits.
  EXPECT_EQ(Bitmap.PixelFormat(), ScreenBits == 24 ? pf24bit : ScreenBits == 16 ? pf16bit : pf32bit);
  EXPECT_EQ(Bitmap.Canvas().Pixels(2, 1), clRed);
  EXPECT_EQ(Bitmap.Canvas().Pixels(1, 1), clWhite);
}

TEST(Bitmap, DeviceDependentRoundTripsKeepThePicture) {
  // A 1-bit picture keeps its bits and its colour table, even one that is not black and white.
  TBitmap OneBit;
  Sized(OneBit, pf1bit, 13, 3);
  const RGBQUAD RedBlue[2] = {Quad(255, 0, 0), Quad(0, 0, 255)};
  OneBit.SetDIBColorTable(0, 2, RedBlue);
  // Two bytes hold the 13 pixels and three spare bits, which the comparison below leaves out.
  FillPattern(OneBit, 2);
  TBitmap Original;
  Original.Assign(&OneBit);
  OneBit.SetHandleType(bmDDB);
  EXPECT_EQ(OneBit.PixelFormat(), pfDevice);
  // While device-dependent the bitmap counts as monochrome, although its red and blue table would
  // rule that out in a DIB. The table must still come back after the switch.
  EXPECT_TRUE(OneBit.Monochrome());
  OneBit.SetHandleType(bmDIB);
  EXPECT_EQ(OneBit.PixelFormat(), pf1bit);
  const std::vector<RGBQUAD> Table = ColorTable(OneBit);
  ASSERT_EQ(Table.size(), 2u);
  EXPECT_TRUE(SameQuad(Table[0], RedBlue[0]));
  EXPECT_TRUE(SameQuad(Table[1], RedBlue[1]));
  for (std::int32_t Y = 0; Y < 3; ++Y) EXPECT_TRUE(SameLeadingBits(Row(OneBit, Y), Row(Original, Y), 13)) << Y;

  // A colour picture comes back in its own format.
  TBitmap Colour;
  Sized(Colour, pf24bit, 3, 2);
  Colour.Canvas().SetPixels(2, 1, clFuchsia);
  // Setting pfDevice is another way to reach a device-dependent handle. The 24-bit format is
  // remembered for the way back, whatever the depth of the screen.
  Colour.SetPixelFormat(pfDevice);
  EXPECT_EQ(Colour.HandleType(), bmDDB);
  Colour.SetHandleType(bmDIB);
  EXPECT_EQ(Colour.PixelFormat(), pf24bit);
  EXPECT_EQ(Colour.Canvas().Pixels(2, 1), clFuchsia);
}

TEST(Bitmap, OneBitHostWidensThroughADeviceDependentCopy) {
  // Copy, widen, switch to a device-dependent handle, draw the copy back and
  // switch back: the picture stays where it was.
  TBitmap Host;
  Sized(Host, pf1bit, 10, 4);
  FillPattern(Host, 2);
  TBitmap Copy;
  Copy.Assign(&Host);
  // Widening from 10 to 16 pixels stays within the same two bytes, so the new columns share a byte
  // with kept pixels.
  Host.SetWidth(16);
  Host.SetHandleType(bmDDB);
  Host.Canvas().Draw(0, 0, Copy);
  Host.SetHandleType(bmDIB);
  EXPECT_EQ(Host.PixelFormat(), pf1bit);
  EXPECT_EQ(Host.Width(), 16);
  // The copy has only 10 pixels a row, so the comparison stops there.
  for (std::int32_t Y = 0; Y < 4; ++Y) EXPECT_TRUE(SameLeadingBits(Row(Host, Y), Row(Copy, Y), 10)) << Y;
}

TEST(Bitmap, AssignMakesAnIndependentCopy) {
  TBitmap Source;
  Sized(Source, pf8bit, 3, 2);
  const RGBQUAD Green = Quad(0, 255, 0);
  Source.SetDIBColorTable(9, 1, &Green);
  Row(Source, 1)[2] = 9;
  TBitmap Copy;
  Copy.Assign(&Source);
  // Changing the source after the copy shows that the two do not share pixels: the copy must still
  // hold 9.
  Row(Source, 1)[2] = 0;
  EXPECT_EQ(Copy.PixelFormat(), pf8bit);
  EXPECT_EQ(Copy.Width(), 3);
  EXPECT_EQ(Copy.Height(), 2);
  EXPECT_EQ(Row(Copy, 1)[2], 9);
  EXPECT_EQ(Copy.Canvas().Pixels(2, 1), clLime);
  EXPECT_NE(Copy.Handle(), Source.Handle());

  TBitmap Device;
  Device.SetSize(2, 2);
  Device.Canvas().SetPixels(1, 0, clAqua);
  // Assigning over a bitmap that already holds a picture replaces its format too, from pf8bit to
  // pfDevice.
  Copy.Assign(&Device);
  EXPECT_EQ(Copy.PixelFormat(), pfDevice);
  EXPECT_EQ(Copy.Canvas().Pixels(1, 0), clAqua);

  TFont Font;
  EXPECT_THROW(Copy.Assign(&Font), EConvertError);
}

TEST(Bitmap, FailedRequestsLeaveTheBitmapAsItWas) {
  TBitmap Bitmap;
  Sized(Bitmap, pf24bit, 4, 4);
  Bitmap.Canvas().SetPixels(3, 3, clRed);
  EXPECT_THROW(Bitmap.SetSize(100000, 100000), EOutOfResources);
  // One row of this width at 24 bits takes over six billion bytes, more than 32-bit arithmetic can
  // hold. The size must be refused and not wrap round to a small one.
  EXPECT_THROW(Bitmap.SetSize(INT32_MAX, INT32_MAX), EOutOfResources);
  // A negative size is a wrong argument, not a lack of memory, so the exception differs.
  EXPECT_THROW(Bitmap.SetSize(-1, 4), EInvalidGraphic);
  EXPECT_EQ(Bitmap.Width(), 4);
  EXPECT_EQ(Bitmap.Canvas().Pixels(3, 3), clRed);
  // Four rows are numbered 0 to 3, so 4 is the first one out of range.
  EXPECT_THROW(Bitmap.ScanLine(4), EInvalidGraphic);
  EXPECT_THROW(Bitmap.ScanLine(-1), EInvalidGraphic);
  TBitmap Empty;
  EXPECT_THROW(Empty.ScanLine(0), EInvalidGraphic);
}

TEST(Bitmap, SystemObjectsGoWithTheirOwners) {
  // The raw handles are kept outside the block so that they can be looked up after the bitmap is
  // gone.
  HGDIOBJ Image;
  HGDIOBJ Pen;
  {
    TBitmap Bitmap;
    Sized(Bitmap, pf24bit, 4, 4);
    Bitmap.Canvas().MoveTo(0, 0);
    Bitmap.Canvas().LineTo(3, 0);
    Image = Bitmap.Handle();
    // The pen is read after a line was drawn, when the canvas has it selected in its device
    // context.
    Pen = GetCurrentObject(Bitmap.Canvas().Handle(), OBJ_PEN);
    // A changed tool lets go of its object even while the canvas holds it.
    Bitmap.Canvas().Pen().SetColor(clRed);
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(Pen), 0u);
    Bitmap.Canvas().LineTo(3, 3);
    // The next line needs a new pen, so the handle is fetched again; the old one is gone.
    Pen = GetCurrentObject(Bitmap.Canvas().Handle(), OBJ_PEN);
    EXPECT_EQ(GetObjectType(Pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(Bitmap.Canvas().Pixels(3, 2), clRed);
    EXPECT_EQ(Bitmap.Canvas().Pixels(1, 0), clBlack);
  }
  EXPECT_EQ(GetObjectType(Image), 0u);
  EXPECT_EQ(GetObjectType(Pen), 0u);
}

// A white 24-bit bitmap to draw on.
class CanvasTest : public testing::Test {
 protected:
  void SetUp() override { Sized(Bitmap, pf24bit, 20, 20); }
  TColor At(std::int32_t X, std::int32_t Y) {
    // Reads the stored bytes rather than asking the canvas, so drawing is checked apart from
    // Pixels. Blue comes first in memory but highest in a TColor: bytes 255, 0, 0 give 0xFF0000,
    // which is clBlue.
    const std::uint8_t* Pixel = Row(Bitmap, Y) + 3 * X;
    return Pixel[0] << 16 | Pixel[1] << 8 | Pixel[2];
  }
  TBitmap Bitmap;
  // Must stay declared after Bitmap, since members are initialised in order and this refers into
  // it.
  TCanvas& Canvas = Bitmap.Canvas();
};

TEST_F(CanvasTest, ShapesAndFillsLandWhereThePlatformPutsThem) {
  Canvas.Brush().SetColor(clRed);
  // The right and bottom edges are left out, so pixels 2 to 5 are filled and (6, 6) stays white.
  Canvas.FillRect(TRect{2, 2, 6, 6});
  EXPECT_EQ(At(2, 2), clRed);
  EXPECT_EQ(At(5, 5), clRed);
  EXPECT_EQ(At(6, 6), clWhite);

  Canvas.Pen().SetColor(clBlue);
  // A clear brush draws the outline alone. The rectangle below covers columns 8 to 13 and rows 2
  // to 7.
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Rectangle(8, 2, 14, 8);
  EXPECT_EQ(At(8, 2), clBlue);
  EXPECT_EQ(At(13, 7), clBlue);
  EXPECT_EQ(At(10, 5), clWhite);
  EXPECT_EQ(At(14, 8), clWhite);

  Canvas.Pen().SetColor(clGreen);
  Canvas.MoveTo(0, 15);
  // A line stops short of its end point, so the pixel at 5 is not drawn.
  Canvas.LineTo(5, 15);
  EXPECT_EQ(At(0, 15), clGreen);
  EXPECT_EQ(At(4, 15), clGreen);
  EXPECT_EQ(At(5, 15), clWhite);

  Canvas.Pen().SetColor(clYellow);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clYellow);
  Canvas.Ellipse(TRect{10, 10, 20, 20});
  EXPECT_EQ(At(15, 15), clYellow);
  EXPECT_EQ(At(10, 10), clWhite);

  Canvas.Brush().SetColor(clNavy);
  const TPoint Triangle[] = {{0, 17}, {6, 17}, {0, 19}};
  Canvas.Polygon(Triangle);
  // At row 18 the triangle reaches from column 0 to about 3, so this pixel lies inside and shows
  // the brush, not the yellow pen.
  EXPECT_EQ(At(1, 18), clNavy);
  // FrameRect draws its border with the brush, hence navy, and leaves the inside alone.
  Canvas.FrameRect(TRect{2, 8, 6, 12});
  EXPECT_EQ(At(2, 8), clNavy);
  EXPECT_EQ(At(5, 11), clNavy);
  EXPECT_EQ(At(3, 9), clWhite);

  Canvas.SetPixels(19, 0, clBtnFace);
  EXPECT_EQ(At(19, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(Canvas.Pixels(19, 0), ColorToRGB(clBtnFace));
  // Column 20 is just outside the bitmap, and a pixel that cannot be read gives -1.
  EXPECT_EQ(Canvas.Pixels(20, 0), -1);
}

TEST_F(CanvasTest, PenModeCombinesWithThePixels) {
  Canvas.Pen().SetColor(clWhite);
  // White combined with white by exclusive or gives black, which plain copying could not produce
  // here.
  Canvas.Pen().SetMode(pmXor);
  Canvas.MoveTo(0, 0);
  Canvas.LineTo(4, 0);
  EXPECT_EQ(At(1, 0), clBlack);
  Canvas.Pen().SetMode(pmCopy);
  // A pen three pixels wide is centred on its line, so a line at row 10 covers rows 9 to 11.
  Canvas.Pen().SetWidth(3);
  Canvas.Pen().SetColor(clRed);
  Canvas.MoveTo(2, 10);
  Canvas.LineTo(12, 10);
  EXPECT_EQ(At(6, 9), clRed);
  EXPECT_EQ(At(6, 11), clRed);
}

TEST_F(CanvasTest, TextIsMeasuredInTheChosenFontAndWritten) {
  Canvas.Font().SetName(L"Arial");
  Canvas.Font().SetSize(12);
  const TSize Hello = Canvas.TextExtent(L"Hello");
  EXPECT_GT(Hello.cx, 0);
  EXPECT_GT(Hello.cy, 0);
  wchar_t Face[LF_FACESIZE] = {};
  // Asks the device context which face it really uses, so the font must have been selected and not
  // just stored.
  GetTextFaceW(Canvas.Handle(), LF_FACESIZE, Face);
  EXPECT_STREQ(Face, L"Arial");
  EXPECT_GT(Canvas.TextWidth(L"Hello Hello"), Hello.cx);
  Canvas.Font().SetStyle(FontStyleBit(fsBold));
  EXPECT_GT(Canvas.TextWidth(L"WWWWWWWW"), 0);
  Canvas.Font().SetStyle(0);

  HDC Screen = GetDC(nullptr);
  const int PixelsPerInch = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(nullptr, Screen);
  Canvas.Font().SetSize(9);
  // The negative sign asks for character height rather than cell height. At 96 pixels per inch, 9
  // points give -12.
  EXPECT_EQ(Canvas.Font().Height(), -MulDiv(9, PixelsPerInch, 72));
  EXPECT_EQ(Canvas.Font().Size(), 9);
  const std::int32_t SmallHeight = Canvas.TextHeight(L"Hello");
  Canvas.Font().SetSize(24);
  EXPECT_GT(Canvas.TextHeight(L"Hello"), SmallHeight);

  // Black text on a clear brush marks pixels inside its extent only.
  Canvas.Font().SetColor(clBlack);
  Canvas.Font().SetSize(9);
  Canvas.Brush().SetStyle(bsClear);
  const TSize Extent = Canvas.TextExtent(L"Hi");
  Canvas.TextOut(2, 3, L"Hi");
  int Inked = 0;
  for (std::int32_t Y = 0; Y < 20; ++Y) {
    for (std::int32_t X = 0; X < 20; ++X) {
      // White pixels are untouched background; the rest counts as ink, including smoothed edges,
      // and must lie in the measured box.
      if (At(X, Y) == clWhite) continue;
      ++Inked;
      EXPECT_TRUE(X >= 2 && X < 2 + Extent.cx && Y >= 3 && Y < 3 + Extent.cy) << X << "," << Y;
    }
  }
  // Without this the loop would also pass if no text had been drawn.
  EXPECT_GT(Inked, 0);

  // A solid brush paints the text's background; a font taken from another canvas measures the same.
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clYellow);
  // A space has no ink, so a yellow corner can only come from the background.
  Canvas.TextOut(0, 0, L" ");
  EXPECT_EQ(At(0, 0), clYellow);
  TBitmap Other;
  Other.Canvas().Font().Assign(&Canvas.Font());
  EXPECT_EQ(Other.Canvas().TextExtent(L"Hi"), Extent);
}

TEST_F(CanvasTest, BitmapsAndAreasAreCopiedWithTheCopyMode) {
  TBitmap Source;
  Sized(Source, pf24bit, 4, 4);
  Source.Canvas().SetPixels(1, 1, clRed);
  Canvas.Draw(3, 3, Source);
  EXPECT_EQ(At(4, 4), clRed);
  EXPECT_EQ(At(3, 3), clWhite);

  // Four pixels stretched over eight double in size, so source pixel (1, 1) covers columns and
  // rows 12 and 13.
  Canvas.StretchDraw(TRect{10, 10, 18, 18}, Source);
  EXPECT_EQ(At(12, 12), clRed);
  EXPECT_EQ(At(13, 13), clRed);
  EXPECT_EQ(At(14, 14), clWhite);

  // White onto white through exclusive or gives black.
  Canvas.SetCopyMode(cmSrcInvert);
  Canvas.CopyRect(TRect{0, 0, 2, 2}, Source.Canvas(), TRect{2, 2, 4, 4});
  EXPECT_EQ(At(0, 0), clBlack);
  EXPECT_EQ(At(2, 2), clWhite);
  // The copy mode stays set on the canvas, so it is put back before the next drawing.
  Canvas.SetCopyMode(cmSrcCopy);

  // A monochrome bitmap draws black and white whatever the canvas's text and background colours.
  TBitmap Mono;
  Sized(Mono, pf1bit, 2, 1);
  // Only the first pixel is set; the second keeps the white fill, so both colours can be checked.
  Mono.Canvas().SetPixels(0, 0, clBlack);
  // The platform draws a device-dependent monochrome bitmap in those colours.
  Mono.SetHandleType(bmDDB);
  // Red and blue are chosen because neither is expected in the result: either one at row 19 would
  // show that the canvas colours had leaked into the picture.
  Canvas.Font().SetColor(clRed);
  Canvas.Brush().SetColor(clBlue);
  Canvas.TextOut(19, 19, L"");
  Canvas.Draw(0, 19, Mono);
  EXPECT_EQ(At(0, 19), clBlack);
  EXPECT_EQ(At(1, 19), clWhite);
}

// The expected values are read from the system at run time, since the user's settings can change
// them.
TEST(Color, SystemColoursAreTheSystemsSetting) {
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(clHighlight), static_cast<TColor>(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(ColorToRGB(clWindowText), static_cast<TColor>(GetSysColor(COLOR_WINDOWTEXT)));
}

}  // namespace
