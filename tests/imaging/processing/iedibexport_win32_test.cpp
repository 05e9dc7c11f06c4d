// The global-memory and framework-bitmap paths: the exported block holds the
// same DIB as the portable builder (which bmptopnm checks natively), a DIB
// drawn into a DIB section keeps its pixels, and framework bitmaps copy raw.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <vfw.h>

#include <cstring>
#include <vector>

#include "graphics.h"
#include "iebitmap.h"
#include "iedibbitmap.h"
#include "iedibdecode.h"
#include "iedibexport.h"
#include "ietbitmapcopy.h"

namespace {

// The bytes of a global block, which is freed.
std::vector<std::uint8_t> TakeBlock(void* Handle) {
  const auto Block = static_cast<HGLOBAL>(Handle);
  const auto* const Bytes = static_cast<const std::uint8_t*>(GlobalLock(Block));
  std::vector<std::uint8_t> Copy(Bytes, Bytes + GlobalSize(Block));
  GlobalUnlock(Block);
  GlobalFree(Block);
  return Copy;
}

void FillPattern(TIEBitmap& Bitmap) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (std::int32_t I = 0; I < Bitmap.GetRowLength(); ++I)
      Bitmap.GetRow(Y)[I] = static_cast<std::uint8_t>(Y * 31 + I * 7);
}

TEST(CopyBitmaptoDIBEx, HoldsThePortableDIBInAMovableBlock) {
  for (TIEBitmapPixelFormat Format : {ie1g, ie8g, ie24RGB, ieRGB48}) {
    TIEBitmap Bitmap(10, 2, Format);
    FillPattern(Bitmap);
    void* const Handle = _CopyBitmaptoDIBEx(Bitmap, 0, 0, 0, 0, 300, 300);
    ASSERT_NE(Handle, nullptr);
    EXPECT_EQ(GlobalFlags(static_cast<HGLOBAL>(Handle)) & GMEM_LOCKCOUNT, 0u);  // returned unlocked
    const std::vector<std::uint8_t> Expected = BuildPackedDIB(Bitmap, 0, 0, 0, 0, 300, 300);
    const std::vector<std::uint8_t> Block = TakeBlock(Handle);
    ASSERT_GE(Block.size(), Expected.size() + 4) << Format;
    EXPECT_TRUE(std::equal(Expected.begin(), Expected.end(), Block.begin())) << Format;
    EXPECT_EQ(Block[14], Format == ie1g ? 1 : Format == ie8g ? 8 : 24);
  }
  TIEBitmap Bitmap(4, 4, ie24RGB);
  EXPECT_EQ(_CopyBitmaptoDIBEx(Bitmap, 5, 0, 0, 0, 96, 96), nullptr);
}

TEST(CopyDIBToIEBitmap, ReadsAGlobalBlock) {
  TIEBitmap Source(3, 2, ie24RGB);
  FillPattern(Source);
  void* const Handle = _CopyBitmaptoDIBEx(Source, 0, 0, 0, 0, 96, 96);
  TIEBitmap Back;
  EXPECT_EQ(CopyDIBToIEBitmap(Handle, Back), 24);
  GlobalFree(static_cast<HGLOBAL>(Handle));
  ASSERT_EQ(Back.GetHeight(), 2);
  for (std::int32_t Y = 0; Y < 2; ++Y) EXPECT_EQ(std::memcmp(Back.GetRow(Y), Source.GetRow(Y), 9), 0) << Y;
}

TEST(DrawDIBToDibBitmap, DrawsThePixelsOneToOne) {
  for (TIEBitmapPixelFormat Format : {ie24RGB, ie1g}) {
    TIEBitmap Source(6, 3, Format);
    FillPattern(Source);
    const std::vector<std::uint8_t> Dib = BuildPackedDIB(Source, 0, 0, 0, 0, 96, 96);
    TIEDibbitmap Target;
    EXPECT_EQ(DrawDIBToDibBitmap(const_cast<std::uint8_t*>(Dib.data()), Target, nullptr, true),
              Format == ie1g ? 1 : 24);
    ASSERT_EQ(Target.GetWidth(), 6);
    ASSERT_EQ(Target.GetHeight(), 3);
    EXPECT_EQ(Target.GetBitCount(), Format == ie1g ? 1 : 24);
    const std::size_t Bytes = Format == ie1g ? 1 : 18;
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      if (Format == ie1g) {
        EXPECT_EQ(Target.GetRow(Y)[0] & 0xFC, Source.GetRow(Y)[0] & 0xFC) << Y;
      } else {
        EXPECT_EQ(std::memcmp(Target.GetRow(Y), Source.GetRow(Y), Bytes), 0) << Y;
      }
    }
  }
}

// A packed 16-bit DIB of 5 bits a channel, Width x Rows pixels, Pixel(X, Y)
// at column X of row Y from the top, stored bottom row first, or top row
// first when TopDown.
std::vector<std::uint8_t> Dib555(std::int32_t Width, std::int32_t Rows, bool TopDown,
                                 std::uint16_t (*Pixel)(std::int32_t, std::int32_t)) {
  BITMAPINFOHEADER Header{};
  Header.biSize = sizeof Header;
  Header.biWidth = Width;
  Header.biHeight = TopDown ? -Rows : Rows;
  Header.biPlanes = 1;
  Header.biBitCount = 16;
  Header.biCompression = BI_RGB;
  const std::size_t Stride = (static_cast<std::size_t>(Width) * 2 + 3) / 4 * 4;
  std::vector<std::uint8_t> Dib(sizeof Header + Stride * static_cast<std::size_t>(Rows));
  std::memcpy(Dib.data(), &Header, sizeof Header);
  std::uint8_t* Stored = Dib.data() + sizeof Header;
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    std::uint8_t* Row = Stored + Stride * static_cast<std::size_t>(TopDown ? Y : Rows - 1 - Y);
    for (std::int32_t X = 0; X < Width; ++X) {
      const std::uint16_t Value = Pixel(X, Y);
      Row[X * 2] = static_cast<std::uint8_t>(Value);
      Row[X * 2 + 1] = static_cast<std::uint8_t>(Value >> 8);
    }
  }
  return Dib;
}

// What the system's own drawing makes of a bottom-up DIB.
void SystemDrawing(std::vector<std::uint8_t>& Dib, TIEDibbitmap& Target) {
  auto* Header = reinterpret_cast<BITMAPINFOHEADER*>(Dib.data());
  ASSERT_TRUE(Target.CreateSection(Header->biWidth, Header->biHeight, 24));
  const HDRAWDIB Drawer = DrawDibOpen();
  DrawDibDraw(Drawer, static_cast<HDC>(Target.DeviceContext()), 0, 0, Header->biWidth, Header->biHeight, Header,
              Dib.data() + sizeof(BITMAPINFOHEADER), 0, 0, Header->biWidth, Header->biHeight, 0);
  DrawDibClose(Drawer);
}

testing::AssertionResult SamePixels(TIEDibbitmap& Drawn, TIEDibbitmap& Expected) {
  if (Drawn.GetWidth() != Expected.GetWidth() || Drawn.GetHeight() != Expected.GetHeight())
    return testing::AssertionFailure() << "another size";
  for (std::int32_t Y = 0; Y < Drawn.GetHeight(); ++Y) {
    for (std::int32_t I = 0; I < Drawn.GetWidth() * 3; ++I) {
      if (Drawn.GetRow(Y)[I] != Expected.GetRow(Y)[I]) {
        return testing::AssertionFailure() << "row " << Y << " byte " << I << ": " << int(Drawn.GetRow(Y)[I]) << " for "
                                           << int(Expected.GetRow(Y)[I]);
      }
    }
  }
  return testing::AssertionSuccess();
}

// Every 5-5-5 colour comes out as the system's drawing makes it, also from
// rows stored top row first (which Wine's drawing leaves black: the same
// picture stored bottom row first is the reference).
TEST(DrawDIBToDibBitmap, Draws16BitPixelsAsTheSystemDoes) {
  const auto Every555 = [](std::int32_t X, std::int32_t Y) {
    return static_cast<std::uint16_t>((Y * 256 + X) & 0x7FFF);
  };
  struct TCase {
    std::int32_t Width, Rows;
    bool TopDown;
  };
  for (const TCase& Case : {TCase{256, 128, false}, TCase{255, 129, true}}) {
    std::vector<std::uint8_t> BottomUp = Dib555(Case.Width, Case.Rows, false, Every555);
    TIEDibbitmap Expected;
    SystemDrawing(BottomUp, Expected);
    std::vector<std::uint8_t> Dib = Dib555(Case.Width, Case.Rows, Case.TopDown, Every555);
    TIEDibbitmap Drawn;
    EXPECT_EQ(DrawDIBToDibBitmap(Dib.data(), Drawn, nullptr, true), 16);
    EXPECT_TRUE(SamePixels(Drawn, Expected)) << Case.Width << " x " << Case.Rows;
  }
}

// A 16-bit DIB of 5-6-5 pixels keeps its three masks between its header and
// its rows: the rows are read after them, each channel widened as the
// system widens it (Wine's own drawing leaves such a DIB black).
TEST(DrawDIBToDibBitmap, Draws565PixelsFromBehindTheirMasks) {
  const struct {
    std::uint16_t Stored;
    std::uint8_t Blue, Green, Red;
  } Columns[] = {{0xF800, 0, 0, 255}, {0x07E0, 0, 255, 0},     {0x001F, 255, 0, 0},
                 {0x0020, 0, 4, 0},   {0x8410, 132, 130, 132}, {0xFFFF, 255, 255, 255}};
  constexpr std::int32_t Width = 6, Rows = 3;
  constexpr std::uint32_t Masks[] = {0xF800, 0x07E0, 0x001F};
  BITMAPINFOHEADER Header{};
  Header.biSize = sizeof Header;
  Header.biWidth = Width;
  Header.biHeight = Rows;
  Header.biPlanes = 1;
  Header.biBitCount = 16;
  Header.biCompression = BI_BITFIELDS;
  std::vector<std::uint8_t> Dib(sizeof Header + sizeof Masks + Width * 2 * Rows);
  std::memcpy(Dib.data(), &Header, sizeof Header);
  std::memcpy(Dib.data() + sizeof Header, Masks, sizeof Masks);
  for (std::int32_t At = 0; At < Width * Rows; ++At) {
    const std::uint16_t Stored = Columns[At % Width].Stored;
    Dib[sizeof Header + sizeof Masks + At * 2] = static_cast<std::uint8_t>(Stored);
    Dib[sizeof Header + sizeof Masks + At * 2 + 1] = static_cast<std::uint8_t>(Stored >> 8);
  }
  TIEDibbitmap Drawn;
  ASSERT_EQ(DrawDIBToDibBitmap(Dib.data(), Drawn, nullptr, true), 16);
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const std::uint8_t* Pixel = Drawn.GetRow(Y) + X * 3;
      EXPECT_EQ((std::vector<int>{Pixel[0], Pixel[1], Pixel[2]}),
                (std::vector<int>{Columns[X].Blue, Columns[X].Green, Columns[X].Red}))
          << X << ", " << Y;
    }
  }
}

// The frames of a video are drawn into one section; none shows what an
// earlier one held: a DIB that is not drawn leaves it blank, one whose
// section cannot be made leaves none.
TEST(DrawDIBToDibBitmap, ASectionDrawnAgainShowsOnlyTheNewPicture) {
  const auto First = [](std::int32_t X, std::int32_t Y) { return static_cast<std::uint16_t>(X * 5 + Y * 300); };
  const auto Second = [](std::int32_t X, std::int32_t Y) { return static_cast<std::uint16_t>(0x7FFF - X - Y * 64); };
  std::vector<std::uint8_t> FirstDib = Dib555(64, 32, false, First);
  std::vector<std::uint8_t> SecondDib = Dib555(64, 32, false, Second);
  TIEDibbitmap Target;
  ASSERT_EQ(DrawDIBToDibBitmap(FirstDib.data(), Target, nullptr, true), 16);
  void* const Section = Target.Section();
  ASSERT_EQ(DrawDIBToDibBitmap(SecondDib.data(), Target, nullptr, true), 16);
  EXPECT_EQ(Target.Section(), Section);
  TIEDibbitmap Expected;
  SystemDrawing(SecondDib, Expected);
  EXPECT_TRUE(SamePixels(Target, Expected));

  // Rows in a layout that is not drawn (16 bits run-length coded).
  reinterpret_cast<BITMAPINFOHEADER*>(FirstDib.data())->biCompression = BI_RLE8;
  DrawDIBToDibBitmap(FirstDib.data(), Target, nullptr, true);
  TIEDibbitmap Blank;
  ASSERT_TRUE(Blank.CreateSection(64, 32, 24));
  EXPECT_TRUE(SamePixels(Target, Blank));

  // A size beyond the limits.
  reinterpret_cast<BITMAPINFOHEADER*>(SecondDib.data())->biWidth = 1 << 30;
  DrawDIBToDibBitmap(SecondDib.data(), Target, nullptr, true);
  EXPECT_EQ(Target.GetWidth(), 0);
  EXPECT_EQ(Target.Bits(), nullptr);
}

TEST(DrawDIBToDibBitmap, DrawsAGlobalBlockOnlyWhenItHoldsTheRows) {
  TIEBitmap Source(4, 2, ie24RGB);
  FillPattern(Source);
  void* const Handle = _CopyBitmaptoDIBEx(Source, 0, 0, 0, 0, 96, 96);
  TIEDibbitmap Target;
  EXPECT_EQ(DrawDIBToDibBitmap(Handle, Target, nullptr, false), 24);
  EXPECT_EQ(std::memcmp(Target.GetRow(1), Source.GetRow(1), 12), 0);

  // The same header claiming twice the rows: the section is made, nothing is read past the block.
  auto* const Header = static_cast<std::uint8_t*>(GlobalLock(static_cast<HGLOBAL>(Handle)));
  Header[8] = 4;
  GlobalUnlock(static_cast<HGLOBAL>(Handle));
  TIEDibbitmap Blank;
  EXPECT_EQ(DrawDIBToDibBitmap(Handle, Blank, nullptr, false), 24);
  EXPECT_EQ(Blank.GetHeight(), 4);
  EXPECT_EQ(Blank.GetRow(0)[0], 0);
  GlobalFree(static_cast<HGLOBAL>(Handle));
}

TEST(CopyTBitmap, CopiesSizeFormatAndPixels) {
  TBitmap Source;
  Source.SetPixelFormat(pf24bit);
  Source.SetSize(5, 3);
  for (std::int32_t Y = 0; Y < 3; ++Y) std::memset(Source.ScanLine(Y), Y + 1, 15);
  const std::unique_ptr<TBitmap> Clone = CloneTBitmap(Source);
  ASSERT_EQ(Clone->Width(), 5);
  ASSERT_EQ(Clone->Height(), 3);
  EXPECT_EQ(Clone->PixelFormat(), pf24bit);
  for (std::int32_t Y = 0; Y < 3; ++Y) EXPECT_EQ(static_cast<std::uint8_t*>(Clone->ScanLine(Y))[14], Y + 1);

  TBitmap Empty;
  Empty.SetPixelFormat(pf8bit);
  CopyTBitmap(Empty, *Clone);
  EXPECT_EQ(Clone->Width(), 1);
  EXPECT_EQ(Clone->Height(), 1);
  EXPECT_EQ(Clone->PixelFormat(), pf8bit);
}

TEST(ConvertTBitmap1To24, ExpandsBitsAndReportsProgress) {
  TBitmap Source;
  Source.SetPixelFormat(pf1bit);
  Source.SetSize(9, 2);
  std::memset(Source.ScanLine(0), 0, 4);
  std::memset(Source.ScanLine(1), 0, 4);
  static_cast<std::uint8_t*>(Source.ScanLine(1))[1] = 0x80;  // pixel 8 of the bottom row
  TBitmap Dest;
  std::vector<std::int32_t> Reports;
  TIEProgressRecord Progress;
  Progress.OnProgress = [&Reports](TObject*, std::int32_t Percent) { Reports.push_back(Percent); };
  ConvertTBitmap1To24(Source, Dest, Progress);
  ASSERT_EQ(Dest.PixelFormat(), pf24bit);
  ASSERT_EQ(Dest.Width(), 9);
  const auto* const Row = static_cast<const std::uint8_t*>(Dest.ScanLine(1));
  EXPECT_EQ(Row[24], 255);
  EXPECT_EQ(Row[21], 0);
  EXPECT_EQ(Reports, (std::vector<std::int32_t>{40, 80}));  // Trunc(y × 100 / 2.5)
}

}  // namespace
