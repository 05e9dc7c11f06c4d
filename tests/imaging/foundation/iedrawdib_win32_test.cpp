/*
 * Stretches a 2 × 2 DIB onto a black 8 × 8 bitmap through the open, realize, draw and close calls,
 * then samples the corners of the drawn square and two pixels diagonally outside it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framebitmap.h"
#include "iedrawdib.h"

namespace {

TEST(DrawDib, OpensDrawsAStretchedDibAndCloses) {
  // A 2 × 2 bottom-up 24-bit DIB: bottom row red, green; top row blue, white.
  BITMAPINFOHEADER Header{};
  Header.biSize = sizeof(Header);
  Header.biWidth = 2;
  Header.biHeight = 2;
  Header.biPlanes = 1;
  Header.biBitCount = 24;
  Header.biCompression = BI_RGB;
  // Each row has 6 bytes of pixels and 2 of padding, as DIB rows fill whole 4-byte units.
  std::uint8_t Bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  TBitmap Target;
  FillFrameBitmap(Target, 8, 8, Grey(0));

  const HDRAWDIB Handle = IEDrawDibOpen();
  ASSERT_NE(Handle, nullptr);
  IEDrawDibRealize(Handle, Target.Canvas().Handle(), FALSE);
  EXPECT_TRUE(IEDrawDibDraw(Handle, Target.Canvas().Handle(), 2, 2, 4, 4, &Header, Bits, 0, 0, 2, 2, 0));
  // Batched GDI calls must finish before the pixels are read.
  GdiFlush();
  EXPECT_TRUE(IEDrawDibClose(Handle));

  EXPECT_EQ(FramePixelAt(Target, 2, 2), (TIEColorBGR{255, 0, 0}));
  EXPECT_EQ(FramePixelAt(Target, 5, 2), Grey(255));
  EXPECT_EQ(FramePixelAt(Target, 2, 5), (TIEColorBGR{0, 0, 255}));
  EXPECT_EQ(FramePixelAt(Target, 5, 5), (TIEColorBGR{0, 255, 0}));
  EXPECT_EQ(FramePixelAt(Target, 1, 1), Grey(0));
  EXPECT_EQ(FramePixelAt(Target, 6, 6), Grey(0));
}

}  // namespace
