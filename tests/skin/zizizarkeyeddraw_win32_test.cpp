/*
 * Checks keyed drawing byte by byte against GDI's own result. Two canvases get the same pattern,
 * the skin draws the part on one and TransparentBlt draws it on the other, and both bitmaps must
 * then be equal. The part is made once per test and only read afterwards, while the tests that go
 * through a table make new canvases for each entry, so that no case sees what another drew.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "graphics.h"
#include "zizizarkeyeddraw.h"
#include "zizizarslicing.h"

namespace {

// Magenta. Pattern can't produce it at the sizes used here, since the part's red byte reaches at
// most 40 + 6 + 4 = 50; key pixels are just those KeyedPart sets.
constexpr COLORREF Key = RGB(0xFF, 0x00, 0xFF);

// A 24-bit bitmap whose pixels all differ, so that a pixel taken from the
// wrong place shows.
void Pattern(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height, std::uint8_t Seed) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Width, Height);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Row = static_cast<std::uint8_t*>(Bitmap.ScanLine(Y));
    for (std::int32_t X = 0; X < Width; ++X) {
      // Bytes lie in the order blue, green, red. On the 23 x 17 canvas blue peaks at 22 * 9 + 7 =
      // 205 and green at 16 * 13 = 208, so neither wraps round and no two pixels match.
      Row[3 * X] = static_cast<std::uint8_t>(X * 9 + Seed);
      Row[3 * X + 1] = static_cast<std::uint8_t>(Y * 13);
      Row[3 * X + 2] = static_cast<std::uint8_t>(Seed + X + Y);
    }
  }
}

// A 7 x 5 part with the key colour in its corners, along its edges, inside,
// and in a colour that differs from it in one channel only.
void KeyedPart(TBitmap& Part) {
  Pattern(Part, 7, 5, 40);
  for (const TPoint At : {TPoint{0, 0}, TPoint{6, 0}, TPoint{0, 4}, TPoint{6, 4}, TPoint{3, 0}, TPoint{0, 2},
                          TPoint{6, 1}, TPoint{2, 4}, TPoint{3, 2}, TPoint{4, 2}}) {
    Part.Canvas().SetPixels(At.X, At.Y, static_cast<TColor>(Key));
  }
  // One off the key in green here, and in red on the next line: both must be drawn, so an
  // approximate comparison fails.
  Part.Canvas().SetPixels(1, 1, static_cast<TColor>(RGB(0xFF, 0x01, 0xFF)));
  Part.Canvas().SetPixels(5, 3, static_cast<TColor>(RGB(0xFE, 0x00, 0xFF)));
}

void ExpectSamePixels(TBitmap& Drawn, TBitmap& Expected) {
  // A failed ASSERT leaves this function only; the calling loop goes on with its next case.
  ASSERT_EQ(Drawn.Width(), Expected.Width());
  ASSERT_EQ(Drawn.Height(), Expected.Height());
  // GDI may still hold drawing calls in its batch, while ScanLine gives direct access to the
  // bitmap's memory.
  GdiFlush();
  for (std::int32_t Y = 0; Y < Drawn.Height(); ++Y) {
    const auto* Got = static_cast<const std::uint8_t*>(Drawn.ScanLine(Y));
    const auto* Want = static_cast<const std::uint8_t*>(Expected.ScanLine(Y));
    for (std::int32_t X = 0; X < Drawn.Width(); ++X) {
      // Three bytes per pixel leave out the padding that rounds a row of 23 * 3 = 69 bytes up to
      // 72.
      ASSERT_EQ(0, std::memcmp(Got + 3 * X, Want + 3 * X, 3)) << "at " << X << ", " << Y;
    }
  }
}

// Right and bottom are exclusive: {3, 4, 10, 9} is 7 wide and 5 high.
struct TKeyedCase {
  TRect Dest;
  TRect From;
};

constexpr std::int32_t CanvasWidth = 23, CanvasHeight = 17;

// Unstretched, where the part lies inside the canvas, touches its corners or
// crosses its edges, whole or cut from the part's middle.
const TKeyedCase Unstretched[] = {
    {{3, 4, 10, 9}, {0, 0, 7, 5}},   {{0, 0, 7, 5}, {0, 0, 7, 5}},     {{16, 12, 23, 17}, {0, 0, 7, 5}},
    {{-3, -2, 4, 3}, {0, 0, 7, 5}},  {{19, 14, 26, 19}, {0, 0, 7, 5}}, {{5, 6, 9, 9}, {2, 1, 6, 4}},
    {{-2, 15, 2, 17}, {3, 3, 7, 5}}, {{22, -1, 23, 2}, {6, 0, 7, 3}},  {{30, 2, 37, 7}, {0, 0, 7, 5}},
};

TEST(SkinKeyedDraw, GivesThePixelsOfTransparentBltUnstretched) {
  TBitmap Part;
  KeyedPart(Part);
  for (const TKeyedCase& Case : Unstretched) {
    SCOPED_TRACE(testing::Message() << "to " << Case.Dest.Left << ", " << Case.Dest.Top << " from " << Case.From.Left
                                    << ", " << Case.From.Top);
    TBitmap Drawn, Expected;
    Pattern(Drawn, CanvasWidth, CanvasHeight, 7);
    Pattern(Expected, CanvasWidth, CanvasHeight, 7);
    const std::int32_t W = Case.Dest.Right - Case.Dest.Left, H = Case.Dest.Bottom - Case.Dest.Top;
    // Only the source's top left corner is passed; the size comes from Dest, so both rectangles of
    // a case must be equally large.
    DrawKeyed(Drawn.Canvas().Handle(), Case.Dest, Part.Canvas().Handle(), {Case.From.Left, Case.From.Top}, Key);
    TransparentBlt(Expected.Canvas().Handle(), Case.Dest.Left, Case.Dest.Top, W, H, Part.Canvas().Handle(),
                   Case.From.Left, Case.From.Top, W, H, Key);
    ExpectSamePixels(Drawn, Expected);
  }
}

TEST(SkinKeyedDraw, KeepsToTheClipRectangleAsTransparentBltDoes) {
  TBitmap Part;
  KeyedPart(Part);
  TBitmap Drawn, Expected;
  Pattern(Drawn, CanvasWidth, CanvasHeight, 7);
  Pattern(Expected, CanvasWidth, CanvasHeight, 7);
  // The clip spans columns 5 to 8 and rows 3 to 6, so of the part placed at 3, 2 only its columns
  // 2 to 5 and rows 1 to 4 may show.
  for (TBitmap* Canvas : {&Drawn, &Expected}) IntersectClipRect(Canvas->Canvas().Handle(), 5, 3, 9, 7);
  DrawKeyed(Drawn.Canvas().Handle(), {3, 2, 10, 7}, Part.Canvas().Handle(), {0, 0}, Key);
  TransparentBlt(Expected.Canvas().Handle(), 3, 2, 7, 5, Part.Canvas().Handle(), 0, 0, 7, 5, Key);
  ExpectSamePixels(Drawn, Expected);
}

// Stretched parts are stretched first, then keyed: the key colour is left out
// where stretching put it, at sizes that are no multiple of the part's.
const TKeyedCase Stretched[] = {
    {{2, 3, 21, 8}, {0, 0, 7, 5}}, {{1, 1, 8, 16}, {0, 0, 7, 5}},   {{4, 2, 17, 15}, {0, 0, 7, 5}},
    {{0, 0, 5, 3}, {0, 0, 7, 5}},  {{-4, 9, 20, 20}, {1, 1, 6, 4}}, {{3, 6, 22, 7}, {2, 0, 5, 5}},
    {{6, 0, 9, 17}, {0, 2, 7, 3}},
};

TEST(SkinKeyedDraw, AStretchedPartGivesThePixelsOfStretchingThenTransparentBlt) {
  TBitmap Part;
  KeyedPart(Part);
  for (const TKeyedCase& Case : Stretched) {
    SCOPED_TRACE(testing::Message() << "to " << Case.Dest.Left << ", " << Case.Dest.Top << ", " << Case.Dest.Right
                                    << ", " << Case.Dest.Bottom);
    TBitmap Drawn, Expected, Stretch;
    Pattern(Drawn, CanvasWidth, CanvasHeight, 7);
    Pattern(Expected, CanvasWidth, CanvasHeight, 7);
    DrawPart(Drawn.Canvas(), Case.Dest, Part, Case.From, static_cast<TColor>(Key));
    const std::int32_t W = Case.Dest.Right - Case.Dest.Left, H = Case.Dest.Bottom - Case.Dest.Top;
    Stretch.SetPixelFormat(pf24bit);
    Stretch.SetSize(W, H);
    // Drops surplus rows and columns whole. The default mode would combine them when shrinking, as
    // in the 5 x 3 case, and mix the key colour with its neighbours.
    SetStretchBltMode(Stretch.Canvas().Handle(), COLORONCOLOR);
    StretchBlt(Stretch.Canvas().Handle(), 0, 0, W, H, Part.Canvas().Handle(), Case.From.Left, Case.From.Top,
               Case.From.Right - Case.From.Left, Case.From.Bottom - Case.From.Top, SRCCOPY);
    TransparentBlt(Expected.Canvas().Handle(), Case.Dest.Left, Case.Dest.Top, W, H, Stretch.Canvas().Handle(), 0, 0, W,
                   H, Key);
    ExpectSamePixels(Drawn, Expected);
  }
}

}  // namespace
