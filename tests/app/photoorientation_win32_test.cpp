#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "graphics.h"
#include "iebitmap.h"
#include "photoorientation.h"

namespace {

// What the canvas draws on the viewed picture lands in the stored pixels
// where StoredRect finds it, and the bitmap ends as stored: its text reads
// upright (not mirrored) once a viewer turns the copy.
TEST(DrawAsViewed, DrawsOnTheViewedPictureIntoTheStoredPixels) {
  const TPoint Stored{5, 3};
  const TRect Viewed{1, 0, 3, 2};
  for (std::int32_t Orientation = 1; Orientation <= 8; ++Orientation) {
    SCOPED_TRACE(Orientation);
    TIEBitmap Layer(Stored.X, Stored.Y, ie24RGB);
    Layer.FillAll(0xFFFFFF);
    DrawAsViewed(Layer, Orientation, [&] {
      EXPECT_EQ((TPoint{Layer.GetWidth(), Layer.GetHeight()}), ViewedSize(Stored, Orientation));
      TCanvas& Canvas = *Layer.AsCanvas();
      Canvas.Brush().SetColor(0);
      Canvas.FillRect(Viewed);
      GdiFlush();
    });
    ASSERT_EQ((TPoint{Layer.GetWidth(), Layer.GetHeight()}), Stored);
    const TRect Inked = StoredRect(Viewed, Stored, Orientation);
    for (std::int32_t Y = 0; Y < Stored.Y; ++Y) {
      for (std::int32_t X = 0; X < Stored.X; ++X) {
        const bool Inside = X >= Inked.Left && X < Inked.Right && Y >= Inked.Top && Y < Inked.Bottom;
        EXPECT_EQ(Layer.GetPixelBGR(X, Y).g, Inside ? 0 : 255) << X << "," << Y;
      }
    }
  }
}

// A drawing that raises leaves the bitmap as stored, every pixel in its
// place, so that nothing goes on with it turned.
TEST(DrawAsViewed, ADrawingThatRaisesLeavesTheStoredPixels) {
  const TPoint Stored{5, 3};
  for (std::int32_t Orientation = 2; Orientation <= 8; ++Orientation) {
    SCOPED_TRACE(Orientation);
    TIEBitmap Layer(Stored.X, Stored.Y, ie24RGB);
    Layer.FillAll(0xFFFFFF);
    // One dark corner pixel, which any turn or mirror moves.
    Layer.SetPixelBGR(0, 0, TIEColorBGR{0, 0, 0});
    EXPECT_THROW(DrawAsViewed(Layer, Orientation, [] { throw std::runtime_error("the drawing failed"); }),
                 std::runtime_error);
    ASSERT_EQ((TPoint{Layer.GetWidth(), Layer.GetHeight()}), Stored);
    for (std::int32_t Y = 0; Y < Stored.Y; ++Y) {
      for (std::int32_t X = 0; X < Stored.X; ++X) {
        EXPECT_EQ(Layer.GetPixelBGR(X, Y).g, X == 0 && Y == 0 ? 0 : 255) << X << "," << Y;
      }
    }
  }
}

}  // namespace
