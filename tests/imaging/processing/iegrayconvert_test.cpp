/*
 * Checks that greying a rectangle of an ie24RGB bitmap changes the pixels inside it, after
 * limiting it to the image, and leaves the rest alone. Progress is collected through a callback
 * and compared as a whole list, and inputs with nothing to convert must not call it.
 */
#include "iegrayconvert.h"

#include <gtest/gtest.h>

#include <vector>

#include "iebitmap.h"

namespace {

TEST(ConvertAreaToGray, GreysTheRectangleOnly) {
  const TIEColorBGR Colour = MakeColorBGR(100, 200, 50);
  // The weights sum to 100, so the grey stays within a byte: (2100 + 14200 + 400) / 100 = 167.
  const std::uint8_t Grey = (100 * 21 + 200 * 71 + 50 * 8) / 100;
  TIEBitmap Bitmap(5, 4, ie24RGB);
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 5; ++X) Bitmap.SetPixelBGR(X, Y, Colour);
  }
  std::vector<int> Reported;
  TObject Sender;
  // The rectangle reaches beyond the image; the rows are 1 and 2 of it.
  ConvertAreaToGray(Bitmap, 2, 1, 9, 3, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reported.push_back(Percent);
  });
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 5; ++X) {
      // The right and bottom bounds are exclusive: bottom 3 ends at row 2, and right 9 is cut to
      // the width of 5.
      const bool Inside = X >= 2 && Y >= 1 && Y < 3;
      EXPECT_EQ(Bitmap.GetPixelBGR(X, Y), Inside ? MakeColorBGR(Grey, Grey, Grey) : Colour) << X << "," << Y;
    }
  }
  // Rows done × 100 / (rows − 0.5): the last row reports above 100.
  EXPECT_EQ(Reported, (std::vector<int>{66, 133}));
}

TEST(ConvertAreaToGray, OtherFormatsAndEmptyRectanglesAreLeftAlone) {
  TIEBitmap Grey(3, 3, ie8g);
  Grey.FillAll(90);
  ConvertAreaToGray(Grey, 0, 0, 3, 3);
  EXPECT_EQ(Grey.GetPixel8(1, 1), 90);
  TIEBitmap Colour(3, 3, ie24RGB);
  Colour.SetPixelBGR(1, 1, MakeColorBGR(255, 0, 0));
  int Calls = 0;
  ConvertAreaToGray(Colour, 2, 2, 1, 1, nullptr, [&](TObject*, std::int32_t) { ++Calls; });
  // After limiting, the exclusive end 0 leaves no pixel.
  ConvertAreaToGray(Colour, -5, -5, 0, 0);
  EXPECT_EQ(Colour.GetPixelBGR(1, 1), MakeColorBGR(255, 0, 0));
  EXPECT_EQ(Calls, 0);
}

}  // namespace
