// The global-memory and framework-bitmap paths: the exported block holds the
// same DIB as the portable builder (which bmptopnm checks natively), a DIB
// drawn into a DIB section keeps its pixels, and framework bitmaps copy raw.
#include <gtest/gtest.h>
#include <windows.h>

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
