/*
 * Checks that a parameters object takes its default size from the bitmap of the imaging object it
 * belongs to, and a zero width when it has no owner.
 */
#include <gtest/gtest.h>

#include "graphics.h"
#include "imagingio.h"
#include "ioparams.h"
#include "testview.h"

namespace {

TEST(IOParamsVals, DefaultSizeIsThatOfTheOwnersFrameworkBitmap) {
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(40, 30);
  TTestView View;
  View.Displayed.reset();
  View.VclBitmap = &Picture;
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  ASSERT_EQ(IO.GetTBitmap(), &Picture);
  // A stale width, so the 40 below can only come from SetDefaults.
  IO.Params().Width = 1;
  IO.Params().SetDefaults();
  EXPECT_EQ(IO.Params().Width, 40);
  EXPECT_EQ(IO.Params().Height, 30);
  // A parameters object without owner has no bitmap to measure.
  const TIOParamsVals Free(nullptr);
  EXPECT_EQ(Free.Width, 0);
}

}  // namespace
