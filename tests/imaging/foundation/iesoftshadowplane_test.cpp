/*
 * Compares the soft shadow plane with a slow, direct computation of the same blur, pixel by pixel,
 * for a few box sizes. Further tests fix the shape of the falloff by known levels and check that
 * sizes too large to hold raise an exception.
 */
#include "iesoftshadowplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "exceptions.h"

namespace {

// The plane computed directly: the box's indicator convolved with a
// two-dimensional Gaussian of deviation 2.5, the plane's edge pixels
// repeated beyond it.
double ReferenceDepth(std::int32_t Width, std::int32_t Height, std::int32_t X, std::int32_t Y) {
  // The plane is ten pixels larger than the box each way. The box starts at 5 and ends at Width +
  // 6, so it covers Width + 2 pixels: for a width of 40 that is 5 to 46 in a plane of 50.
  const std::int32_t PlaneWidth = Width + 10;
  const std::int32_t PlaneHeight = Height + 10;
  const auto InBox = [&](std::int32_t PX, std::int32_t PY) {
    PX = std::clamp(PX, 0, PlaneWidth - 1);
    PY = std::clamp(PY, 0, PlaneHeight - 1);
    return PX >= 5 && PX <= Width + 6 && PY >= 5 && PY <= Height + 6;
  };
  double Sum = 0;
  double Weights = 0;
  // Fifteen pixels are six deviations of 2.5, beyond which the weights no longer matter.
  for (std::int32_t DY = -15; DY <= 15; ++DY) {
    for (std::int32_t DX = -15; DX <= 15; ++DX) {
      const double Weight = std::exp(-(DX * DX + DY * DY) / (2 * 2.5 * 2.5));
      Weights += Weight;
      Sum += InBox(X + DX, Y + DY) ? 255 * Weight : 0;
    }
  }
  // Dividing by the sum of the weights stands in for the Gaussian's constant factor, so a pixel
  // deep inside the box comes to 255.
  return Sum / Weights;
}

TEST(SoftShadowPlane, IsTheBlurredBoxGrownTwoPixelsRightAndDown) {
  // The 1 by 1 case gives a box of 3 by 3 pixels, narrower than the blur, so its levels never get
  // near 255.
  for (const auto& [Width, Height] : {std::pair{30, 18}, std::pair{1, 1}, std::pair{4, 40}}) {
    SCOPED_TRACE(Width);
    const std::unique_ptr<TIEBitmap> Plane = SoftShadowPlane(Width, Height);
    ASSERT_EQ(Plane->GetPixelFormat(), ie8g);
    ASSERT_EQ(Plane->GetWidth(), Width + 10);
    ASSERT_EQ(Plane->GetHeight(), Height + 10);
    for (std::int32_t Y = 0; Y < Height + 10; ++Y) {
      for (std::int32_t X = 0; X < Width + 10; ++X) {
        // The tolerance of 1.5 levels leaves room for rounding in an 8-bit result.
        ASSERT_NEAR(Plane->GetPixel8(X, Y), ReferenceDepth(Width, Height, X, Y), 1.5) << X << ", " << Y;
      }
    }
  }
}

TEST(SoftShadowPlane, FallsOffAcrossTheBoxEdgeAndIsFullFarInside) {
  const std::unique_ptr<TIEBitmap> Plane = SoftShadowPlane(40, 30);
  EXPECT_EQ(Plane->GetPixel8(25, 20), 255);
  EXPECT_EQ(Plane->GetPixel8(0, 0), 0);
  // Along a row through the middle, rising across the left edge (x = 5) and
  // falling across the right one (x = 46).
  for (std::int32_t X = 1; X < 12; ++X) EXPECT_LE(Plane->GetPixel8(X - 1, 20), Plane->GetPixel8(X, 20)) << X;
  for (std::int32_t X = 40; X < 50; ++X) EXPECT_GE(Plane->GetPixel8(X - 1, 20), Plane->GetPixel8(X, 20)) << X;
  // The edge pixel gets half of the weight plus half of its own: 0.5 + 0.16 / 2 = 0.58, where 0.16
  // is the centre weight 1 / (2.5 × √(2π)). Its outer neighbour gets the rest, 0.42.
  EXPECT_NEAR(Plane->GetPixel8(5, 20), 0.58 * 255, 6);
  EXPECT_NEAR(Plane->GetPixel8(4, 20), 0.42 * 255, 6);
}

TEST(SoftShadowPlane, APlaneBeyondTheLimitsRaises) {
  // INT32_MAX plus the border of ten no longer fits 32 bits. In the second call each side fits,
  // but the area is about 4 × 10^12 pixels.
  EXPECT_THROW(SoftShadowPlane(INT32_MAX, 4), EOutOfMemory);
  EXPECT_THROW(SoftShadowPlane(2000000, 2000000), EOutOfMemory);
}

}  // namespace
