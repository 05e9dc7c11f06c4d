#include "iebitmapcompare.h"

#include <gtest/gtest.h>

#include "iebitmap.h"

namespace {

TEST(SameIEBitmaps, ComparesSizePixelsAndAlpha) {
  TIEBitmap A(5, 4, ie24RGB);
  A.FillAll(0);
  TIEBitmap B;
  B.Assign(&A);
  EXPECT_TRUE(SameIEBitmaps(A, B));
  B.GetRow(3)[14] = 1;  // the last byte of the last pixel
  EXPECT_FALSE(SameIEBitmaps(A, B));
  B.GetRow(3)[14] = 0;

  A.GetAlphaBitmap()->FillAll(255);  // A gains an alpha channel; B has none
  EXPECT_FALSE(SameIEBitmaps(A, B));
  B.Assign(&A);
  EXPECT_TRUE(SameIEBitmaps(A, B));
  B.GetAlphaBitmap()->GetRow(0)[0] = 7;
  EXPECT_FALSE(SameIEBitmaps(A, B));

  TIEBitmap Wider(6, 4, ie24RGB);
  EXPECT_FALSE(SameIEBitmaps(A, Wider));
}

}  // namespace
