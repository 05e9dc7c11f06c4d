// Keying away the white around text, end to end on the platform's text
// drawing: a white layer, anti-aliased black text drawn on it with GDI, and
// the white made transparent through the view's processing companion.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "graphics.h"
#include "iebitmap.h"
#include "iefilebuffer.h"
#include "imaging/foundation/iebitmap_testing.h"
#include "imaging/io/testview.h"
#include "imagingproc.h"
#include "testcolours.h"

namespace {

bool FileExists(const std::wstring& FileName) {
  return GetFileAttributesW(FileName.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Draws Text in black on the bitmap's framework canvas with an anti-aliased
// font, as the batch draws the stamp on its layer.
void DrawAntiAliasedText(TIEBitmap& Layer, const std::wstring& Text) {
  TCanvas* Canvas = Layer.AsCanvas();
  ASSERT_NE(Canvas, nullptr);
  HFONT Font = CreateFontW(-56, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
  ASSERT_NE(Font, nullptr);
  const HDC DC = Canvas->Handle();
  const HGDIOBJ Previous = SelectObject(DC, Font);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, RGB(0, 0, 0));
  EXPECT_TRUE(TextOutW(DC, 40, 200, Text.c_str(), static_cast<int>(Text.size())));
  GdiFlush();
  SelectObject(DC, Previous);
  DeleteObject(Font);
}

std::vector<TIEColorBGR> PixelsOf(TIEBitmap& Bitmap) {
  std::vector<TIEColorBGR> Pixels;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Pixels.push_back(Bitmap.GetPixelBGR(X, Y));
  }
  return Pixels;
}

TEST(BatchKeying, WhiteOfTheStampLayerBecomesTransparentAndUndoBringsItBack) {
  const TEnoughDiskSpace Disk;
  TTestView View;
  View.Displayed = std::make_unique<TIEBitmap>(640, 480, ie24RGB);
  TIEBitmap& Layer = *View.Displayed;
  // The view's companion: owned by the view, so undo is on.
  auto* Proc = new TImagingProc(&View);
  Proc->SetAttachedImaging(&View);
  ASSERT_TRUE(Proc->AutoUndo());

  Proc->Fill(White);
  DrawAntiAliasedText(Layer, L"2008:03:15 15:30:55");
  const std::vector<TIEColorBGR> Drawn = PixelsOf(Layer);
  std::int32_t Grey = 0, Black = 0;
  for (const TIEColorBGR& Pixel : Drawn) {
    if (Pixel == MakeColorBGR(0, 0, 0)) ++Black;
    if (Pixel.r > 0 && Pixel.r < 255) ++Grey;
  }
  // The glyphs' edges must be grey, or the test could not tell a range from an exact match.
  ASSERT_GT(Grey, 50) << "no anti-aliased edges";
  ASSERT_GT(Black, 50);

  Proc->SetTransparentColors(White, White, 0);
  ASSERT_TRUE(Layer.HasAlpha());
  for (std::int32_t Y = 0; Y < 480; ++Y) {
    for (std::int32_t X = 0; X < 640; ++X) {
      const bool PureWhite = Drawn[static_cast<std::size_t>(Y * 640 + X)] == White;
      ASSERT_EQ(Layer.GetAlphaAt(X, Y), PureWhite ? 0 : 255) << X << "," << Y;
    }
  }

  ASSERT_EQ(Proc->UndoCount(), 1);
  EXPECT_EQ(Proc->GetUndoCaption(0), L"SetTransparentColors");
  TIEBitmap* Copy = Proc->GetUndoImage(0);
  ASSERT_NE(Copy, nullptr);
  const std::wstring TempFile = Copy->FileStore().FileName();
  ASSERT_FALSE(TempFile.empty());
  EXPECT_TRUE(FileExists(TempFile));

  Proc->Undo(false);
  EXPECT_FALSE(Layer.HasAlpha());
  EXPECT_TRUE(PixelsOf(Layer) == Drawn);

  Proc->ClearUndoAt(0);
  EXPECT_EQ(Proc->UndoCount(), 0);
  EXPECT_FALSE(FileExists(TempFile));
}

}  // namespace
