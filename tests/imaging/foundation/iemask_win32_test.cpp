/*
 * Paints a selection mask onto small bitmaps as a moving outline, as grey shading of what is not
 * selected, or as an inversion of what is. Bitmaps other than the 32-bit one are filled with one
 * level and compared as rows of text. Paint calls take a destination and then a source rectangle,
 * each as left, top, width, height, and they draw over what the bitmap already holds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics.h"
#include "iemask.h"

namespace {

void Prepare(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height, std::uint8_t Level) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Width, Height);
  // Rows are filled one at a time because they may be padded: 6 pixels take 18 bytes, but 20 in a
  // Windows DIB.
  for (std::int32_t Y = 0; Y < Height; ++Y) std::memset(Bitmap.ScanLine(Y), Level, static_cast<std::size_t>(Width) * 3);
}

// The bitmap as text rows, one character per pixel: '.' for Background,
// 'g' for the shading grey, '1' and '2' for the two ant colours (red, blue),
// 'w' for white and '?' for anything else.
std::vector<std::string> BitmapPicture(TBitmap& Bitmap, std::uint8_t Background) {
  std::vector<std::string> Rows;
  for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) {
    const auto* Row = static_cast<const std::uint8_t*>(Bitmap.ScanLine(Y));
    std::string Text;
    for (std::int32_t X = 0; X < Bitmap.Width(); ++X) {
      const std::uint8_t B = Row[X * 3];
      const std::uint8_t G = Row[X * 3 + 1];
      const std::uint8_t R = Row[X * 3 + 2];
      // Tested first, so on a bitmap prepared with 255 a white pixel reads '.' and not 'w'.
      if (B == Background && G == Background && R == Background) {
        Text += '.';
      } else if (B == 97 && G == 97 && R == 97) {
        Text += 'g';
      } else if (B == 0 && G == 0 && R == 255) {
        Text += '1';
      } else if (B == 255 && G == 0 && R == 0) {
        Text += '2';
      } else if (B == 255 && G == 255 && R == 255) {
        Text += 'w';
      } else {
        Text += '?';
      }
    }
    Rows.push_back(Text);
  }
  return Rows;
}

// Pixels X1 .. X2 - 1 of rows Y1 .. Y2 - 1 selected.
void SelectRectangle(TIEMask& Mask, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  // X2 and Y2 stay outside: 1, 1, 3, 3 selects the four pixels with coordinates 1 and 2.
  const TPoint Corners[] = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  Mask.FillPolygon(255, Corners);
}

TEST(IEMaskPainting, AntsAlternateInRunsOfFourThatThePhaseMoves) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(10, 10, 1));
  SelectRectangle(Mask, 0, 0, 10, 10);
  TBitmap Target;
  Prepare(Target, 10, 10, 200);
  Mask.PaintMarchingAnts(Target.Canvas(), 0, 0, 10, 10, 0, 0, 10, 10, 0, clRed, clBlue);
  // The expected rows fit one formula: (X + Y + phase) / 4 rounded down, red when odd and blue
  // when even. Row 9 starts at 9 / 4 = 2, blue, and turns red at X = 3, where 12 / 4 = 3.
  EXPECT_EQ(BitmapPicture(Target, 200)[0], "2222111122");
  EXPECT_EQ(BitmapPicture(Target, 200)[5], "1........1");
  EXPECT_EQ(BitmapPicture(Target, 200)[9], "2221111222");

  // Four more in the phase swaps the two colours.
  Mask.PaintMarchingAnts(Target.Canvas(), 0, 0, 10, 10, 0, 0, 10, 10, 4, clRed, clBlue);
  EXPECT_EQ(BitmapPicture(Target, 200)[0], "1111222211");
}

TEST(IEMaskPainting, AntsFollowTheEdgeOfAScaledSelection) {
  for (const std::int32_t Depth : {1, 8}) {
    SCOPED_TRACE(Depth);
    TIEMask Mask;
    ASSERT_TRUE(Mask.AllocatePlane(5, 5, Depth));
    SelectRectangle(Mask, 1, 1, 3, 3);
    TBitmap Target;
    Prepare(Target, 12, 12, 200);
    // Drawn twice as large, one pixel in from the canvas's corner.
    Mask.PaintMarchingAnts(Target.Canvas(), 1, 1, 10, 10, 0, 0, 5, 5, 0, clRed, clBlue);
    // Source pixels 1 and 2 land on 3 to 6. The colours count from the canvas's corner, not the
    // destination's: (3, 3) gives 6 / 4 = 1, red, and (5, 3) gives 8 / 4 = 2, blue.
    const std::vector<std::string> Expected = {"............", "............", "............", "...1122.....",
                                               "...1..2.....", "...2..2.....", "...2221.....", "............",
                                               "............", "............", "............", "............"};
    EXPECT_EQ(BitmapPicture(Target, 200), Expected);
  }
}

TEST(IEMaskPainting, NothingIsPaintedForABlankMaskOrAnEmptyDestination) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(4, 4, 1));
  TBitmap Target;
  Prepare(Target, 4, 4, 200);
  Mask.PaintMarchingAnts(Target.Canvas(), 0, 0, 4, 4, 0, 0, 4, 4, 0, clRed, clBlue);
  // With nothing selected the whole plane is unselected, yet no pixel turns grey.
  Mask.ShadeUnselected(Target, 0, 0, 4, 4, 0, 0, 4, 4);
  SelectRectangle(Mask, 0, 0, 2, 2);
  Mask.PaintMarchingAnts(Target.Canvas(), 0, 0, 0, 4, 0, 0, 4, 4, 0, clRed, clBlue);
  Mask.ShadeUnselected(Target, 0, 0, 4, 0, 0, 0, 4, 4);
  // An empty source rectangle shows nothing of the plane.
  Mask.PaintMarchingAnts(Target.Canvas(), 0, 0, 4, 4, 0, 0, 0, 4, 0, clRed, clBlue);
  Mask.ShadeUnselected(Target, 0, 0, 4, 4, 0, 0, 4, 0);
  EXPECT_EQ(BitmapPicture(Target, 200), (std::vector<std::string>(4, "....")));
}

TEST(IEMaskPainting, ShadingGreysEveryOtherUnselectedPixel) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(6, 4, 1));
  SelectRectangle(Mask, 0, 0, 3, 2);
  TBitmap Target;
  Prepare(Target, 6, 4, 255);
  Mask.ShadeUnselected(Target, 0, 0, 6, 4, 0, 0, 6, 4);
  // Grey falls on unselected pixels where X + Y is even: in row 0 columns 3 to 5 are unselected,
  // and only 4 is even.
  EXPECT_EQ(BitmapPicture(Target, 255), (std::vector<std::string>{"....g.", "...g.g", "g.g.g.", ".g.g.g"}));

  // Rows hidden above the bitmap are skipped by advancing the source; rows
  // whose source lies beyond the plane stay as they were.
  Prepare(Target, 6, 4, 255);
  // The destination covers rows -2 to 1, so bitmap rows 0 and 1 show source rows 2 and 3.
  Mask.ShadeUnselected(Target, 0, -2, 6, 4, 0, 0, 6, 4);
  EXPECT_EQ(BitmapPicture(Target, 255), (std::vector<std::string>{"g.g.g.", ".g.g.g", "......", "......"}));

  // A destination reaching past the bitmap's lower right corner is cut there.
  Prepare(Target, 6, 4, 255);
  Mask.ShadeUnselected(Target, 3, 2, 6, 4, 0, 0, 6, 4);
  EXPECT_EQ(BitmapPicture(Target, 255), (std::vector<std::string>{"......", "......", "......", "......"}));
  // Bitmap pixel (X, Y) shows source pixel (X + 1, Y - 2). (3, 2) is grey because source (4, 0) is
  // even, though 3 + 2 is odd; (5, 2) would show source column 6, past the plane.
  Mask.ShadeUnselected(Target, 1, 2, 6, 4, 2, 0, 6, 4);
  EXPECT_EQ(BitmapPicture(Target, 255), (std::vector<std::string>{"......", "......", "...g..", "..g.g."}));
}

TEST(IEMaskPainting, ShadingLeavesOtherBitmapFormatsAlone) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(4, 4, 8));
  SelectRectangle(Mask, 0, 0, 1, 1);
  TBitmap Target;
  Target.SetPixelFormat(pf32bit);
  Target.SetSize(4, 4);
  std::memset(Target.ScanLine(0), 0xFF, 16);
  Mask.ShadeUnselected(Target, 0, 0, 4, 4, 0, 0, 4, 4);
  const auto* Row = static_cast<const std::uint8_t*>(Target.ScanLine(0));
  // Bytes 4 and 8 start pixels 1 and 2. Pixel 2 is unselected and even, so in a 24-bit bitmap it
  // would turn grey.
  EXPECT_EQ(Row[4], 0xFF);
  EXPECT_EQ(Row[8], 0xFF);
}

TEST(IEMaskPainting, InvertingFlipsTheSelectedPixelsOfTheSourceRectangle) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(6, 4, 1));
  SelectRectangle(Mask, 0, 0, 3, 2);
  TBitmap Target;
  Prepare(Target, 6, 4, 0);
  Mask.PaintInverted(Target.Canvas(), 0, 0, 6, 4, 0, 0, 6, 4);
  EXPECT_EQ(BitmapPicture(Target, 0), (std::vector<std::string>{"www...", "www...", "......", "......"}));
  Mask.PaintInverted(Target.Canvas(), 0, 0, 6, 4, 0, 0, 6, 4);
  EXPECT_EQ(BitmapPicture(Target, 0), (std::vector<std::string>(4, "......")));

  // Rows 1 .. 3 of the plane, stretched to twice the width.
  Mask.PaintInverted(Target.Canvas(), 0, 0, 6, 3, 0, 1, 3, 3);
  EXPECT_EQ(BitmapPicture(Target, 0), (std::vector<std::string>{"wwwwww", "......", "......", "......"}));

  TIEMask Bytes;
  ASSERT_TRUE(Bytes.AllocatePlane(6, 4, 8));
  SelectRectangle(Bytes, 0, 0, 6, 4);
  Prepare(Target, 6, 4, 0);
  Bytes.PaintInverted(Target.Canvas(), 0, 0, 6, 4, 0, 0, 6, 4);
  // An 8-bit plane inverts nothing here, even with every pixel selected.
  EXPECT_EQ(BitmapPicture(Target, 0), (std::vector<std::string>(4, "......")));
}

}  // namespace
