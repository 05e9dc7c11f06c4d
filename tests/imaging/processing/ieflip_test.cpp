/*
 * Checks mirroring of bitmaps in place, left to right and top to bottom. Each result is compared
 * with an untouched original through a function that maps a position to its mirrored one, for the
 * pixels and the alpha channel alike. Further tests pin the bit layout of 1-bit rows and the calls
 * that must change nothing.
 */
#include "ieflip.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "imaging/bitmappixels.h"

namespace {

// Every format, mirrored both ways, against the mirrored positions; odd and
// even heights and a 1-bit width that is not a multiple of 8.
TEST(FlipBitmap, MirrorsEveryFormatWithItsAlphaChannel) {
  const struct {
    TIEBitmapPixelFormat Format;
    std::int32_t Width, Height;
  } Cases[] = {{ie1g, 10, 3},    {ie1g, 17, 2},   {ie8g, 5, 3},   {ie8p, 4, 2},  {ie24RGB, 5, 4},
               {ieGray16, 3, 3}, {ieRGB48, 3, 2}, {ieCMYK, 4, 3}, {ie32f, 2, 3}, {ieCIELab, 3, 1}};
  for (const auto& C : Cases) {
    TIEBitmap Original(C.Width, C.Height, C.Format);
    FillDistinctPixels(Original, 11);
    // Alpha gets a pattern of its own, so a flip that moved only the colours would fail.
    FillDistinctPixels(*Original.GetAlphaBitmap(), 4);
    for (const std::int32_t Direction : {IEFlipLeftRight, IEFlipTopBottom}) {
      TIEBitmap Bitmap;
      Bitmap.Assign(&Original);
      FlipBitmap(Bitmap, Direction);
      // Mirroring is its own inverse, so the same mapping serves from result to original and back:
      // in width 10, column 0 pairs with 9.
      const TSourcePosition Mirrored = [&C, Direction](std::int32_t X, std::int32_t Y) {
        return Direction == IEFlipLeftRight ? std::pair{C.Width - 1 - X, Y} : std::pair{X, C.Height - 1 - Y};
      };
      const std::string What = "format " + std::to_string(C.Format) + " direction " + std::to_string(Direction);
      ExpectPixelsFrom(Bitmap, Original, C.Width, C.Height, Mirrored, What);
      ExpectPixelsFrom(*Bitmap.GetAlphaBitmap(), *Original.GetAlphaBitmap(), C.Width, C.Height, Mirrored,
                       What + " alpha");
    }
  }
}

TEST(FlipBitmap, OneBitRowsKeepTheirPixelsAtTheStart) {
  // Ten pixels fill one byte and two bits. Reversing all 16 bits would give 0x02 0x03, with the
  // six unused bits in front; moving them out gives the expected 0x80 0xC0.
  TIEBitmap Bitmap(10, 1, ie1g);
  std::uint8_t* Row = Bitmap.GetRow(0);
  Row[0] = 0xC0;  // pixels 0 and 1
  Row[1] = 0x40;  // pixel 9
  FlipBitmap(Bitmap, IEFlipLeftRight);
  // Fetched again, so the test does not rely on the old row pointer outliving the flip.
  Row = Bitmap.GetRow(0);
  EXPECT_EQ(Row[0], 0x80);  // pixel 0 (was 9)
  EXPECT_EQ(Row[1], 0xC0);  // pixels 8 and 9 (were 1 and 0); nothing beyond the width
}

TEST(FlipBitmap, OtherDirectionsAndEmptyBitmapsAreLeftAlone) {
  TIEBitmap Original(3, 2, ie24RGB);
  FillDistinctPixels(Original, 2);
  for (const std::int32_t Direction : {-1, 2, 90}) {
    TIEBitmap Bitmap;
    Bitmap.Assign(&Original);
    FlipBitmap(Bitmap, Direction);
    ExpectPixelsFrom(
        Bitmap, Original, 3, 2,
        [](std::int32_t X, std::int32_t Y) {
          // Each pixel is expected at its own place.
          return std::pair{X, Y};
        },
        "direction " + std::to_string(Direction));
  }
  TIEBitmap Empty;
  FlipBitmap(Empty, IEFlipLeftRight);
  EXPECT_TRUE(Empty.IsVoid());
}

}  // namespace
