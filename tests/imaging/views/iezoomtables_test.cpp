// The lookup tables of one axis: each window position names the bitmap
// pixel drawn there, and each pixel its first window position.
#include "iezoomtables.h"

#include <gtest/gtest.h>

namespace {

// At 300 % the inverse factor 1/3 is a little below a third as a double, so
// 18 x (1/3) truncates to 5: pixel 6 starts at 19, and the tables say so
// everywhere alike.
TIEZoomAxis Built(double Zoom, std::int32_t Image, std::int32_t Dest) {
  TIEZoomAxis Axis;
  const auto Zoomed = static_cast<std::int32_t>(Image * Zoom / 100);
  Axis.Build(Zoom, Zoom / 100, 100 / Zoom, Zoomed, Dest, Image);
  Axis.Position(0, 0);
  return Axis;
}

TEST(ZoomTables, EachPixelSpansItsZoomedColumnsAndMapsBackToTheFirst) {
  struct TCase {
    double Zoom;
    std::int32_t Image, Dest, Client, Pixel, FirstClient;
  } const Cases[] = {
      {400, 10, 40, 0, 0, 0}, {400, 10, 40, 3, 0, 0}, {400, 10, 40, 4, 1, 4},  {400, 10, 40, 39, 9, 36},
      {50, 10, 5, 0, 0, 0},   {50, 10, 5, 2, 4, 2},   {300, 7, 21, 20, 6, 19}, {100, 5, 5, 4, 4, 4},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Zoom << " % client " << Case.Client);
    const TIEZoomAxis Axis = Built(Case.Zoom, Case.Image, Case.Dest);
    std::int32_t Pixel = -1, Client = -1;
    ASSERT_TRUE(Axis.ClientToBitmap(Case.Client, Pixel));
    EXPECT_EQ(Pixel, Case.Pixel);
    ASSERT_TRUE(Axis.BitmapToClient(Case.Pixel, Client));
    EXPECT_EQ(Client, Case.FirstClient);
  }
}

TEST(ZoomTables, SnapsAnOriginToTheFirstColumnOfItsPixelAndKnowsWhenToRebuild) {
  const TIEZoomAxis Axis = Built(400, 10, 40);
  EXPECT_EQ(Axis.Snap(6, 40), 4);
  EXPECT_EQ(Axis.Snap(-3, 40), 0);
  EXPECT_EQ(Axis.Snap(45, 40), 45);  // beyond the zoomed size
  EXPECT_FALSE(Axis.Outdated(400, 40, 10));
  EXPECT_TRUE(Axis.Outdated(300, 40, 10));
  EXPECT_TRUE(Axis.Outdated(400, 41, 10));
  EXPECT_TRUE(Axis.Outdated(400, 40, 11));
  // Pixels past the image's last are the last.
  std::int32_t Pixel = -1;
  ASSERT_TRUE(Axis.ClientToBitmap(60, Pixel));
  EXPECT_EQ(Pixel, 9);
  EXPECT_FALSE(Axis.ClientToBitmap(500, Pixel));
}

}  // namespace
