/*
 * Draws lines, shapes and text on an in-memory bitmap through TCanvas and reads single pixels back
 * to pin down which ones are covered. The fixture starts each test with a fresh 24 by 24 white
 * bitmap and a red brush, so white means untouched, red filled and black drawn by the pen. Tests
 * may change the pen, brush and font freely, because gtest builds a new fixture object for each of
 * them.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics.h"

namespace {

// A white 24-bit bitmap with a black pen and a red brush.
class CanvasShapes : public testing::Test {
 protected:
  void SetUp() override {
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(24, 24);
    // White serves only to clear the background; red goes in afterwards so that a filled pixel
    // differs from an untouched one.
    Canvas.Brush().SetColor(clWhite);
    Canvas.FillRect(TRect{0, 0, 24, 24});
    Canvas.Brush().SetColor(clRed);
  }
  TColor At(std::int32_t X, std::int32_t Y) const { return Canvas.Pixels(X, Y); }

  TBitmap Bitmap;
  // Bound to the bitmap above, so Bitmap must stay declared first: members are initialised in
  // declaration order.
  TCanvas& Canvas = Bitmap.Canvas();
};

TEST_F(CanvasShapes, PenPositionFollowsMovesAndLines) {
  Canvas.MoveTo(3, 4);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{3, 4}));
  Canvas.LineTo(9, 4);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{9, 4}));
  Canvas.SetPenPos(TPoint{2, 20});
  EXPECT_EQ(Canvas.PenPos(), (TPoint{2, 20}));
  Canvas.LineTo(2, 10);
  EXPECT_EQ(At(2, 15), clBlack);
  EXPECT_EQ(At(5, 15), clWhite);
}

TEST_F(CanvasShapes, PolylineIsOpenAndLeavesOutItsLastPoint) {
  const TPoint Corner[] = {{2, 2}, {16, 2}, {16, 12}};
  Canvas.Polyline(Corner);
  EXPECT_EQ(At(2, 2), clBlack);
  EXPECT_EQ(At(16, 7), clBlack);
  EXPECT_EQ(At(16, 12), clWhite);
  // No closing side, and no fill.
  EXPECT_EQ(At(9, 7), clWhite);
}

TEST_F(CanvasShapes, RoundRectCutsItsCornersAndFillsInside) {
  // Right and bottom are exclusive: the box covers columns 2 to 19 and rows 2 to 15, so (19, 15)
  // is a cut corner and column 20 lies outside.
  Canvas.RoundRect(2, 2, 20, 16, 8, 6);
  EXPECT_EQ(At(2, 2), clWhite);
  EXPECT_EQ(At(19, 15), clWhite);
  EXPECT_EQ(At(10, 2), clBlack);
  EXPECT_EQ(At(2, 9), clBlack);
  EXPECT_EQ(At(10, 9), clRed);
  EXPECT_EQ(At(20, 9), clWhite);
}

TEST_F(CanvasShapes, ArcDrawsOnlyFromItsStartCounterClockwiseToItsEnd) {
  // From the right (20, 10) to the top (10, 0) of the circle in 2, 2 - 18, 18.
  Canvas.Arc(2, 2, 18, 18, 20, 10, 10, 0);
  EXPECT_EQ(At(15, 4), clBlack);
  for (std::int32_t Y = 0; Y < 24; ++Y) {
    for (std::int32_t X = 0; X < 24; ++X) {
      // The quarter arc spans about x 10 to 18 and y 2 to 10; one pixel of slack at its ends gives
      // the limits 9 and 11.
      if (X < 9 || Y > 11) ASSERT_EQ(At(X, Y), clWhite) << X << ", " << Y;
    }
  }
}

TEST_F(CanvasShapes, TextRectClipsTheTextAndFillsItsRectangleUnlessTheBrushIsClear) {
  Canvas.Font().SetName(L"Arial");
  Canvas.Font().SetHeight(-16);
  Canvas.Font().SetColor(clBlack);
  Canvas.Brush().SetColor(clYellow);
  Canvas.TextRect(TRect{4, 4, 12, 12}, 0, 0, L"WWWW");
  EXPECT_EQ(At(4, 4), clYellow);
  bool Inked = false;
  for (std::int32_t Y = 0; Y < 24; ++Y) {
    for (std::int32_t X = 0; X < 24; ++X) {
      const bool Inside = X >= 4 && X < 12 && Y >= 4 && Y < 12;
      if (!Inside) ASSERT_EQ(At(X, Y), clWhite) << X << ", " << Y;
      Inked = Inked || (Inside && At(X, Y) != clYellow);
    }
  }
  EXPECT_TRUE(Inked);

  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextRect(TRect{14, 14, 22, 22}, 14, 14, L"..");
  EXPECT_EQ(At(21, 21), clWhite);
}

TEST_F(CanvasShapes, PenTakesOverAHandleUntilAPropertyChanges) {
  const LOGBRUSH Solid{BS_SOLID, RGB(0, 0, 255), 0};
  Canvas.Pen().SetHandle(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 5, &Solid, 0, nullptr));
  Canvas.MoveTo(2, 6);
  Canvas.LineTo(20, 6);
  // A pen 5 wide centred on row 6 covers rows 4 to 8, so both edge rows must be blue.
  EXPECT_EQ(At(10, 4), clBlue);
  EXPECT_EQ(At(10, 8), clBlue);
  EXPECT_EQ(Canvas.Pen().Color(), clBlack);
  // A property change makes a pen from the properties again.
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(clGreen);
  Canvas.MoveTo(2, 16);
  Canvas.LineTo(20, 16);
  EXPECT_EQ(At(10, 16), clGreen);
  EXPECT_EQ(At(10, 15), clWhite);
}

}  // namespace
