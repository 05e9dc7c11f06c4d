#include <gtest/gtest.h>

#include "exceptions.h"
#include "framebitmap.h"
#include "iecanvas.h"
#include "iegdiplus.h"

namespace {

class GdiPlusCanvas : public testing::Test {
 protected:
  void SetUp() override {
    GdiPlusAddRef();
    ASSERT_TRUE(IsGdiPlusEnabled());
    FillFrameBitmap(Bitmap, 20, 20, Grey(255));
  }
  void TearDown() override { GdiPlusRelease(); }

  TBitmap Bitmap;
};

TEST(GdiPlusBinding, TheFirstUserLoadsTheLibraryAndTheLastUnloadsIt) {
  ASSERT_FALSE(IsGdiPlusLoaded());
  GdiPlusAddRef();
  EXPECT_TRUE(IsGdiPlusLoaded());
  GdiPlusAddRef();
  GdiPlusRelease();
  EXPECT_TRUE(IsGdiPlusEnabled());
  GdiPlusRelease();
  EXPECT_FALSE(IsGdiPlusLoaded());
  EXPECT_FALSE(IsGdiPlusEnabled());
}

TEST(GdiPlusCanvasChoice, DrawsThroughGdiPlusOnlyWhenEnabledAndAskedFor) {
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 4, 4, Grey(255));
  EXPECT_FALSE(TIECanvas(Bitmap.Canvas(), true, true).UsesGdiPlus());
  GdiPlusAddRef();
  EXPECT_TRUE(TIECanvas(Bitmap.Canvas(), true, true).UsesGdiPlus());
  EXPECT_FALSE(TIECanvas(Bitmap.Canvas(), true, false).UsesGdiPlus());
  GdiPlusRelease();
}

TEST_F(GdiPlusCanvas, CreationRaisesWhenGdiPlusCannotDrawOnTheContext) {
  TCanvas Unusable(nullptr);
  EXPECT_THROW(TIECanvas(Unusable, true, true), Exception);
  // Without GDI+ nothing is asked of the context.
  EXPECT_NO_THROW(TIECanvas(Unusable, true, false));
}

TEST_F(GdiPlusCanvas, PenAndBrushKeepTheFrameworkToolsInStep) {
  Bitmap.Canvas().Pen().SetColor(clGreen);
  Bitmap.Canvas().Pen().SetStyle(psDash);
  Bitmap.Canvas().Brush().SetColor(clNavy);
  TIECanvas Canvas(Bitmap.Canvas());
  EXPECT_EQ(Canvas.Pen().Color(), clGreen);
  EXPECT_EQ(Canvas.Pen().Style(), psDash);
  EXPECT_EQ(Canvas.Pen().Alpha(), 255);
  EXPECT_EQ(Canvas.Pen().LineJoin(), 2);
  EXPECT_EQ(Canvas.Brush().Color(), clNavy);
  EXPECT_EQ(Canvas.Brush().Style(), bsSolid);
  Canvas.Pen().SetColor(clRed);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmXor);
  Canvas.Brush().SetColor(clBlue);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Brush().SetAlpha(10);
  EXPECT_EQ(Bitmap.Canvas().Pen().Color(), clRed);
  EXPECT_EQ(Bitmap.Canvas().Pen().Style(), psSolid);
  EXPECT_EQ(Bitmap.Canvas().Pen().Mode(), pmXor);
  EXPECT_EQ(Bitmap.Canvas().Brush().Color(), clBlue);
  EXPECT_EQ(Bitmap.Canvas().Brush().Style(), bsClear);
  EXPECT_NE(Canvas.Pen().GdiPlusPen(), nullptr);
  EXPECT_NE(Canvas.Brush().GdiPlusBrush(), nullptr);
}

TEST_F(GdiPlusCanvas, FillBlendsTheBrushByItsAlphaInsideTheRectangle) {
  {
    TIECanvas Canvas(Bitmap.Canvas());
    Canvas.Brush().SetColor(clBlack);
    Canvas.Brush().SetAlpha(128);
    // Corners given in any order.
    Canvas.FillRect(TRect{15, 12, 3, 2});
  }
  const TIEColorBGR Inside = FramePixelAt(Bitmap, 8, 6);
  EXPECT_NEAR(Inside.r, 127, 2);
  EXPECT_EQ(Inside.r, Inside.g);
  EXPECT_EQ(Inside.r, Inside.b);
  EXPECT_EQ(FramePixelAt(Bitmap, 1, 6), Grey(255));
  EXPECT_EQ(FramePixelAt(Bitmap, 8, 14), Grey(255));
  EXPECT_EQ(FramePixelAt(Bitmap, 17, 6), Grey(255));
}

TEST_F(GdiPlusCanvas, ClearBrushAndClearPenDrawNothing) {
  {
    TIECanvas Canvas(Bitmap.Canvas());
    Canvas.Brush().SetColor(clBlack);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.FillRect(TRect{2, 2, 18, 18});
    Canvas.Pen().SetColor(clBlack);
    Canvas.Pen().SetStyle(psClear);
    Canvas.MoveTo(1, 10);
    Canvas.LineTo(18, 10);
  }
  for (std::int32_t Y = 0; Y < 20; ++Y) {
    for (std::int32_t X = 0; X < 20; ++X) ASSERT_EQ(FramePixelAt(Bitmap, X, Y), Grey(255)) << X << ", " << Y;
  }
}

TEST_F(GdiPlusCanvas, LinesRunFromTheCurrentPointWhichFollowsThem) {
  {
    TIECanvas Canvas(Bitmap.Canvas(), false);
    Canvas.Pen().SetColor(clBlack);
    Canvas.MoveTo(2, 3);
    Canvas.LineTo(12, 3);
    Canvas.LineTo(12, 15);
  }
  EXPECT_EQ(FramePixelAt(Bitmap, 7, 3), Grey(0));
  EXPECT_EQ(FramePixelAt(Bitmap, 12, 9), Grey(0));
  EXPECT_EQ(FramePixelAt(Bitmap, 7, 9), Grey(255));
  EXPECT_EQ(FramePixelAt(Bitmap, 2, 9), Grey(255));
}

}  // namespace
