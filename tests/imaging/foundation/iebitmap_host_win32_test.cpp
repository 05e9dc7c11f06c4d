/*
 * Checks bitmaps whose pixels live in a framework TBitmap or in a DIB section. Once the location
 * is ieTBitmap, the TIEBitmap and its host share the same rows, so a change made through one side
 * shows in the other. WrapTBitmap takes a host that the caller owns and that has to outlive the
 * wrapper's use of it. The palette helpers work on a TBitmap directly, and the last test covers
 * TIEDibbitmap, which manages its own section.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics.h"
#include "iebitmap.h"
#include "iebitmap_testing.h"
#include "iebitmaphost.h"
#include "iedibbitmap.h"

namespace {

TEST(IEBitmapHost, FrameworkBitmapStorageHoldsOnlyItsFormats) {
  const struct {
    TIEBitmapPixelFormat Asked, Got;
    TPixelFormat Host;
  } Cases[] = {{ie1g, ie1g, pf1bit},        {ie8g, ie8g, pf8bit},        {ieGray16, ie8g, pf8bit},
               {ie24RGB, ie24RGB, pf24bit}, {ieRGB32, ieRGB32, pf32bit}, {ie8p, ie8p, pf8bit}};
  for (const auto& C : Cases) {
    TIEBitmap Bitmap;
    // The field is set directly because the location has to be in force before the first
    // allocation chooses its storage.
    TIEBitmapTestAccess::SetLocationField(Bitmap, ieTBitmap);
    ASSERT_TRUE(Bitmap.AllocatePixels(9, 4, C.Asked)) << int(C.Asked);
    EXPECT_EQ(Bitmap.Location(), ieTBitmap);
    EXPECT_EQ(Bitmap.GetPixelFormat(), C.Got);
    EXPECT_EQ(Bitmap.AsTBitmap()->PixelFormat(), C.Host);
    EXPECT_EQ(Bitmap.GetRow(0), Bitmap.AsTBitmap()->ScanLine(0));
    EXPECT_EQ(Bitmap.GetRow(3), Bitmap.AsTBitmap()->ScanLine(3));
  }
  for (TIEBitmapPixelFormat Refused : {ie32f, ieCMYK, ieRGB48, ieCIELab}) {
    TIEBitmap Bitmap;
    TIEBitmapTestAccess::SetLocationField(Bitmap, ieTBitmap);
    EXPECT_FALSE(Bitmap.AllocatePixels(9, 4, Refused));
    // A refused format leaves the bitmap empty instead of falling back to another kind of storage.
    EXPECT_TRUE(Bitmap.IsVoid());
  }
}

TEST(IEBitmapHost, MovingIntoAndOutOfAFrameworkBitmapKeepsThePixels) {
  TIEBitmap Bitmap(5, 3, ie8p);
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    // Values run from 0 to 14: pixel (4, 2) gets 2 * 5 + 4 = 14, the index whose palette entry is
    // set below.
    for (std::int32_t X = 0; X < 5; ++X) Bitmap.SetPixel8(X, Y, static_cast<std::uint8_t>(Y * 5 + X));
  }
  Bitmap.SetPaletteColor(14, MakeColorBGR(9, 8, 7));
  Bitmap.SetLocation(ieTBitmap);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie8p);
  EXPECT_EQ(Bitmap.GetPixel8(4, 2), 14);
  RGBQUAD Entry;
  // The return value is the number of entries copied; it is asserted first because Entry has no
  // initial value.
  ASSERT_EQ(Bitmap.AsTBitmap()->GetDIBColorTable(14, 1, &Entry), 1);
  EXPECT_EQ(Entry.rgbRed, 9);
  EXPECT_EQ(Entry.rgbBlue, 7);
  Bitmap.SetLocation(ieInMemory);
  EXPECT_EQ(Bitmap.GetPixel8(4, 2), 14);
  EXPECT_EQ(Bitmap.GetPaletteColor(14), MakeColorBGR(9, 8, 7));
}

TEST(IEBitmapHost, ChangesMadeThroughTheCanvasAreSeen) {
  TIEBitmap Bitmap(4, 4, ie24RGB);
  Bitmap.FillAll(0);
  TCanvas* Canvas = Bitmap.AsCanvas();
  ASSERT_NE(Canvas, nullptr);
  Canvas->Brush().SetColor(clRed);
  Canvas->FillRect(TRect{1, 1, 3, 3});
  EXPECT_EQ(Bitmap.GetPixelBGR(2, 2), MakeColorBGR(255, 0, 0));
  EXPECT_EQ(Bitmap.GetPixelBGR(0, 0), MakeColorBGR(0, 0, 0));
  // The host is resized behind the bitmap's back. Six 24-bit pixels take 18 bytes, padded to the
  // row length of 20 expected below.
  Bitmap.AsTBitmap()->SetSize(6, 2);
  // Readers of a const bitmap follow the host as well.
  const TIEBitmap& Reader = Bitmap;
  EXPECT_EQ(Reader.GetWidth(), 6);
  EXPECT_EQ(Reader.GetHeight(), 2);
  EXPECT_EQ(Reader.GetRowLength(), 20);
  EXPECT_EQ(Reader.GetPixelBGR(1, 1), MakeColorBGR(255, 0, 0));
}

TEST(IEBitmapHost, WrappedFrameworkBitmapsStayWithTheirOwner) {
  TBitmap Host;
  Host.SetPixelFormat(pf24bit);
  Host.SetSize(3, 2);
  {
    TIEBitmap Bitmap;
    Bitmap.WrapTBitmap(&Host, true);
    EXPECT_EQ(Bitmap.Location(), ieTBitmap);
    EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    Bitmap.SetPixelBGR(2, 1, MakeColorBGR(1, 2, 3));
  }
  EXPECT_EQ(Host.Width(), 3);
  // Blue is stored first, so pixel 2 starts at byte 2 * 3 = 6 and holds the blue value 3. Reading
  // it here shows that the host survived its wrapper.
  EXPECT_EQ(static_cast<std::uint8_t*>(Host.ScanLine(1))[6], 3);
}

TEST(IEBitmapHost, GreyPalettes) {
  TBitmap Host;
  Host.SetPixelFormat(pf8bit);
  Host.SetSize(2, 2);
  SetGrayPalette(Host);
  EXPECT_TRUE(HasGrayPalette(Host));
  // RGBQUAD begins with blue, so this entry differs from black in blue only; one such entry is
  // enough to make the palette count as not grey.
  const RGBQUAD Odd{1, 0, 0, 0};
  Host.SetDIBColorTable(0, 1, &Odd);
  EXPECT_FALSE(HasGrayPalette(Host));
  TIEBitmap Target(1, 1, ie8p);
  CopyDIBPaletteToIEBitmap(Host, Target);
  EXPECT_EQ(Target.GetPaletteColor(0), MakeColorBGR(0, 0, 1));
  TIEBitmap NotPalette(1, 1, ie24RGB);
  CopyDIBPaletteToIEBitmap(Host, NotPalette);
  EXPECT_EQ(NotPalette.GetPaletteCount(), 0);
}

TEST(IEDibbitmap, SectionsAndRows) {
  TIEDibbitmap Dib;
  EXPECT_FALSE(Dib.CreateSection(0, 10, 24));
  EXPECT_EQ(Dib.Bits(), nullptr);
  ASSERT_TRUE(Dib.CreateSection(3, 2, 24));
  // Three pixels take 9 bytes, padded to 12. Rows lie bottom-up, so row 0 is the second one in
  // memory.
  EXPECT_EQ(Dib.GetRowLength(), 12);
  EXPECT_EQ(Dib.GetRow(0), Dib.Bits() + 12);
  EXPECT_EQ(Dib.GetPixelFormat(), ie24RGB);
  // The 33rd one-bit pixel needs a second 32-bit unit, hence 8 bytes.
  ASSERT_TRUE(Dib.AllocatePixels(33, 1, ie1g));
  EXPECT_EQ(Dib.GetRowLength(), 8);
  // The refusal must leave the existing 33 x 1 section in place.
  EXPECT_FALSE(Dib.AllocatePixels(4, 4, ie8g));
  EXPECT_EQ(Dib.GetWidth(), 33);
  Dib.GetRow(0)[0] = 0x81;
  TIEDibbitmap Copy;
  Copy.Assign(&Dib);
  EXPECT_EQ(Copy.GetWidth(), 33);
  EXPECT_EQ(Copy.GetRow(0)[0], 0x81);
  TIEBitmap Other(2, 2, ie24RGB);
  Copy.Assign(&Other);  // only another section is taken
  EXPECT_EQ(Copy.GetWidth(), 33);
}

}  // namespace
