// Where the view puts its image: scroll limits, fitting, the wheel, and the
// back buffer drawn pixel for pixel as the coordinate mapping says.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "ierectresample.h"
#include "viewfixture_win32.h"

namespace {

using ViewGeometry = ViewTest;

TEST_F(ViewGeometry, ScrollLimitsFitZoomAndWheelSteps) {
  // 1000 x 1000 at 100 % in a 500 x 500 client: one extra pixel past the slack.
  ShowGradient(1000, 1000);
  SetClientSize(500, 500);
  ASSERT_EQ(View->ClientWidth(), 500);
  ASSERT_EQ(View->ClientHeight(), 500);
  std::int32_t MaxX = 0, MaxY = 0;
  View->GetMaxScrollOrigin(MaxX, MaxY);
  EXPECT_EQ(MaxX, 501);
  EXPECT_EQ(MaxY, 501);
  EXPECT_DOUBLE_EQ(View->ScrollFactorX(), (500.0 + 501) / 65536);
  // 5 pixels over, the control smaller than the image: no extra pixel.
  View->SetScrollBars(ssNone);
  View->SetBorderStyle(bsNone);
  View->SetBounds(0, 0, 500, 500);
  ShowGradient(505, 505);
  View->GetMaxScrollOrigin(MaxX, MaxY);
  EXPECT_EQ(MaxX, 5);
  EXPECT_EQ(MaxY, 5);

  // Zooms at or below 0, or the current one, change nothing.
  int ViewChanges = 0;
  View->OnViewChange = [&](TObject*, std::int32_t) { ++ViewChanges; };
  for (double Z : {0.0, -5.0, 100.0}) View->SetZoomPercent(Z);
  EXPECT_EQ(ViewChanges, 0);

  // Wheel forward with the defaults: 8 % of the zoom, at least 1 point.
  struct TWheel {
    double From, To;
  } const Wheels[] = {{200, 184}, {5, 4}};
  for (const TWheel& Wheel : Wheels) {
    View->SetZoomPercent(Wheel.From);
    SendMessageW(View->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_DOUBLE_EQ(View->HorzZoom(), Wheel.To) << "from " << Wheel.From;
  }

  // A 4000 x 3000 photo fitted into 570 x 453 without border.
  View->SetScrollBars(ssBoth);
  View->SetBounds(0, 0, 570, 453);
  ShowGradient(4000, 3000);
  View->SetAutoFit(true);
  EXPECT_DOUBLE_EQ(View->HorzZoom(), 14.25);
  // With AutoFit the wheel does nothing.
  SendMessageW(View->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_DOUBLE_EQ(View->HorzZoom(), 14.25);
}

// Zooms beyond the largest are taken as the largest, so that every size and
// position of the view stays inside 32 bits; zooms that are not numbers
// change nothing.
TEST_F(ViewGeometry, ZoomsBeyondTheLargestAreTakenAsTheLargest) {
  View->SetBounds(0, 0, 400, 300);
  ShowGradient(1000, 800);
  const double Infinity = std::numeric_limits<double>::infinity();
  for (const double Zoom : {1e12, 1e300, Infinity}) {
    SCOPED_TRACE(Zoom);
    View->SetZoomPercent(100);
    View->SetZoomPercent(Zoom);
    EXPECT_EQ(View->HorzZoom(), IEMaxZoom);
    EXPECT_EQ(View->VertZoom(), IEMaxZoom);
    // 256 client columns for each bitmap pixel, the last one reachable.
    std::int32_t MaxX = 0, MaxY = 0;
    View->GetMaxScrollOrigin(MaxX, MaxY);
    EXPECT_EQ(MaxX, 1001 * 256 - View->ClientWidth());
    EXPECT_EQ(MaxY, 801 * 256 - View->ClientHeight());
    View->SetScrollOrigin(MaxX / 2, MaxY / 2);
    for (const std::int32_t X : {0, View->ClientWidth() / 2, View->ClientWidth() - 1}) {
      const std::int32_t Pixel = View->ClientToBitmapX(X);
      EXPECT_GE(Pixel, 0);
      EXPECT_LE(Pixel, 999);
      const std::int32_t First = View->BitmapToClientX(Pixel);
      EXPECT_LE(First, X);
      EXPECT_GT(First, X - 256);
    }
  }
  View->SetZoomPercentX(1e12);
  View->SetZoomPercentY(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(View->HorzZoom(), IEMaxZoom);
  EXPECT_EQ(View->VertZoom(), IEMaxZoom);
  // Fitting a tiny image into the view is limited the same way: 2 x 2
  // pixels would fill 700 rows at 35,000 %.
  View->SetBounds(0, 0, 800, 700);
  View->SetAutoFit(true);
  ShowGradient(2, 2);
  EXPECT_EQ(View->HorzZoom(), IEMaxZoom);
}

TEST_F(ViewGeometry, FourClientColumnsOfOnePixelAt400Percent) {
  ShowGradient(50, 40);
  View->SetBounds(0, 0, 400, 300);
  View->SetZoomPercent(400);
  const std::int32_t First = View->BitmapToClientX(7);
  for (std::int32_t I = 0; I < 4; ++I) EXPECT_EQ(View->ClientToBitmapX(First + I), 7);
  EXPECT_EQ(View->ClientToBitmapX(First + 4), 8);
  EXPECT_EQ(View->ClientToBitmapX(First - 1), 6);
}

TEST_F(ViewGeometry, BackBufferShowsTheMappedPixelAtEveryZoom) {
  View->SetBounds(0, 0, 300, 260);
  ShowGradient(230, 170);
  for (double Zoom : {25.0, 100.0, 300.0, 733.0}) {
    SCOPED_TRACE(testing::Message() << Zoom << " %");
    View->SetZoomPercent(Zoom);
    View->SetScrollOrigin(7, 5);
    View->Paint();
    TIEBitmap Buffer;
    Buffer.AssignTBitmap(View->GetBackBufferTBitmap());
    TIEBitmap& Image = *View->GetDisplayedBitmap();
    std::int32_t Mismatches = 0;
    // The last pixel drawn may reach past the view, which the buffer ends at.
    const std::int32_t Bottom = std::min(View->OffsetY() + View->DestHeight(), Buffer.GetHeight());
    const std::int32_t Right = std::min(View->OffsetX() + View->DestWidth(), Buffer.GetWidth());
    for (std::int32_t Y = View->OffsetY(); Y < Bottom; ++Y) {
      for (std::int32_t X = View->OffsetX(); X < Right; ++X) {
        if (!(Buffer.GetPixelBGR(X, Y) == Image.GetPixelBGR(View->ClientToBitmapX(X), View->ClientToBitmapY(Y)))) {
          ++Mismatches;
        }
      }
    }
    EXPECT_EQ(Mismatches, 0);
    EXPECT_GT(View->DestWidth(), 0);
  }

  // With a filter the visible rectangle is our resampling of it (a view
  // that whole pixels fill, so that nothing is drawn past it).
  View->SetScrollBars(ssNone);
  View->SetBorderStyle(bsNone);
  View->SetBounds(0, 0, 300, 240);
  View->SetZoomFilter(rfLanczos3);
  View->SetZoomPercent(300);
  View->Paint();
  TIEBitmap Buffer;
  Buffer.AssignTBitmap(View->GetBackBufferTBitmap());
  const TRect Source = View->VisibleSource();
  auto Expected = ResampleRect(*View->GetDisplayedBitmap(), Source.Left, Source.Top, Source.Right, Source.Bottom,
                               View->DestWidth(), View->DestHeight(), rfLanczos3, false);
  ASSERT_NE(Expected, nullptr);
  ASSERT_EQ(View->DestWidth(), Buffer.GetWidth());
  ASSERT_EQ(View->DestHeight(), Buffer.GetHeight());
  std::int32_t Mismatches = 0;
  for (std::int32_t Y = 0; Y < View->DestHeight(); ++Y) {
    for (std::int32_t X = 0; X < View->DestWidth(); ++X) {
      if (!(Buffer.GetPixelBGR(View->OffsetX() + X, View->OffsetY() + Y) == Expected->GetPixelBGR(X, Y))) ++Mismatches;
    }
  }
  EXPECT_EQ(Mismatches, 0);
}

}  // namespace
