// Without the platform's internet library an address loads nothing.
#include <gtest/gtest.h>

#include "imaging/bitmappixels.h"
#include "imagingio.h"

namespace {

TEST(ImagingIOWeb, WithoutTheInternetLibraryAnAddressLoadsNothingAndFinishes) {
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(3, 2, ie24RGB);
  FillDistinctPixels(*IO.WorkingBitmap(), 5);
  std::int32_t Finished = 0;
  IO.OnFinishWork = [&](TObject*) { ++Finished; };
  IO.LoadImageFile(L"http://127.0.0.1/x.bmp");
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(Finished, 1);
  TIEBitmap Before;
  Before.AllocatePixels(3, 2, ie24RGB);
  FillDistinctPixels(Before, 5);
  ExpectPixelsFrom(
      *IO.WorkingBitmap(), Before, 3, 2, [](std::int32_t X, std::int32_t Y) { return std::pair(X, Y); },
      "the picture held before");
}

}  // namespace
