/*
 * Checks how a work bitmap lays out, keeps and drops its pixel buffer.
 */
#include "ieworkbitmap.h"

#include <gtest/gtest.h>

#include "ielimits.h"

namespace {

TEST(IEWorkBitmap, RowsAreBottomUpAndTheBufferIsKept) {
  TIEWorkBitmap Work(3, 2, 24);
  ASSERT_NE(Work.Bits(), nullptr);
  // Three pixels of 24 bits take 9 bytes, rounded up to 12.
  EXPECT_EQ(Work.RowLength(), 12);
  EXPECT_EQ(Work.RowPointer(1), Work.Bits());
  EXPECT_EQ(Work.RowPointer(0), Work.Bits() + 12);
  std::uint8_t* Before = Work.Bits();
  Work.AllocatePixels(3, 2, 24);
  EXPECT_EQ(Work.Bits(), Before);
  Work.AllocatePixels(IEMaxImageSide + 1, 1, 8);
  EXPECT_EQ(Work.Bits(), nullptr);
  Work.ReleasePixels();
  EXPECT_EQ(Work.Width(), 0);
}

}  // namespace
