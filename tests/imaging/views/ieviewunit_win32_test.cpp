// The view unit joins the library's start-up: its row sits at its place in
// the order, and its hooks set and release the view globals and measure the
// screen's resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "iedefs.h"
#include "ielibrary.h"
#include "ieviewunit.h"

namespace {

TEST(ViewUnit, StartsAfterProcessingAndStopsWithItsPenReleased) {
  std::vector<std::string_view> Order;
  for (const TIELibraryHook& Hook : ImagingLibraryHooks()) Order.push_back(Hook.Module);
  const auto View = std::find(Order.begin(), Order.end(), "image view");
  const auto IO = std::find(Order.begin(), Order.end(), "image I/O");
  ASSERT_NE(View, Order.end());
  ASSERT_NE(IO, Order.end());
  EXPECT_LT(IO, View);

  // The test program runs with the library started once.
  ASSERT_EQ(ImagingLibraryStartCount(), 1);
  EXPECT_NE(ViewGlobals().InvertingPen, nullptr);
  EXPECT_EQ(ViewGlobals().DefaultDpiX, 300);
  EXPECT_EQ(ViewGlobals().PixelGridMinZoom, 400);
  EXPECT_GT(ViewGlobals().ScreenBitsPerPixel, 0);
  EXPECT_EQ(ViewGlobals().EdgeX, GetSystemMetrics(SM_CXEDGE));
  DoneImagingLibrary();
  EXPECT_EQ(ViewGlobals().InvertingPen, nullptr);
  // The start-up measures the screen's resolution for the library.
  IEScreenDpiX = IEScreenDpiY = 1;
  InitImagingLibrary();
  EXPECT_NE(ViewGlobals().InvertingPen, nullptr);
  const HDC Screen = GetDC(nullptr);
  EXPECT_EQ(IEScreenDpiX, GetDeviceCaps(Screen, LOGPIXELSX));
  EXPECT_EQ(IEScreenDpiY, GetDeviceCaps(Screen, LOGPIXELSY));
  ReleaseDC(nullptr, Screen);
}

}  // namespace
