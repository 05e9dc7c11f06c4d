/*
 * Checks the pixel-moving and text helpers that skins are drawn with: frame cutting, quarter
 * turns, stretched nine-part and three-part drawing, arrows, caption shortening and the scroll bar
 * image set. Each drawing test paints a source bitmap from a generated picture, blanks a canvas to
 * one known colour, calls the helper and compares the result pixel by pixel. The expected source
 * position is written out as a formula from canvas coordinates, so the tests pin exact integer
 * rounding. Areas a helper must leave alone are checked against the blank colour.
 */
#include <gtest/gtest.h>

#include "graphics.h"
#include "memorystream.h"
#include "skin/generatedskins_win32.h"
#include "zizizarbitmaps.h"
#include "zizizardrawing.h"
#include "zizizarreader.h"
#include "zizizarscrollbtnres.h"
#include "zizizarslicing.h"
#include "zizizartext.h"

using namespace skinfiles;

namespace {

constexpr TColor Background = 0x123456;

// RGB puts red in the low byte, which is the order TColor uses, so the channels are passed by name
// and not copied as raw bytes.
TColor ColorOf(const TIEColorBGR& C) { return static_cast<TColor>(RGB(C.r, C.g, C.b)); }

// A 24-bit bitmap of Drawing's pixels.
void Paint(TBitmap& Bitmap, const TDrawing& Drawing) {
  // A fixed 24-bit format keeps all eight bits of each channel whatever the display uses, so exact
  // comparison of colours works.
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Drawing.Width, Drawing.Height);
  for (std::int32_t Y = 0; Y < Drawing.Height; ++Y) {
    for (std::int32_t X = 0; X < Drawing.Width; ++X) Bitmap.Canvas().SetPixels(X, Y, ColorOf(Drawing.Pixel(X, Y)));
  }
}

// A canvas of Width x Height filled with Background.
void Blank(TBitmap& Canvas, std::int32_t Width, std::int32_t Height) {
  Canvas.SetPixelFormat(pf24bit);
  Canvas.SetSize(Width, Height);
  Canvas.Canvas().Brush().SetColor(Background);
  Canvas.Canvas().FillRect({0, 0, Width, Height});
}

// Every pixel of Area on Canvas shows Source's pixel at Map(x, y).
template <typename TMap>
void ExpectArea(TBitmap& Canvas, const TRect& Area, TBitmap& Source, TMap Map) {
  // Right and Bottom are exclusive. Map gets canvas coordinates and returns source coordinates,
  // the reverse of the way the pixels were copied.
  for (std::int32_t Y = Area.Top; Y < Area.Bottom; ++Y) {
    for (std::int32_t X = Area.Left; X < Area.Right; ++X) {
      const TPoint From = Map(X, Y);
      // A mismatch ends this helper at the first wrong pixel, which avoids a message for each one,
      // but the calling test carries on.
      ASSERT_EQ(Canvas.Canvas().Pixels(X, Y), Source.Canvas().Pixels(From.X, From.Y))
          << "at " << X << ", " << Y << " from " << From.X << ", " << From.Y;
    }
  }
}

void ExpectFilled(TBitmap& Canvas, const TRect& Area, TColor Color) {
  for (std::int32_t Y = Area.Top; Y < Area.Bottom; ++Y) {
    for (std::int32_t X = Area.Left; X < Area.Right; ++X)
      ASSERT_EQ(Canvas.Canvas().Pixels(X, Y), Color) << X << ", " << Y;
  }
}

// Pixels of distinct colours, so that every move shows.
TDrawing Distinct(std::int32_t Width, std::int32_t Height) {
  // The cast keeps the low byte of each product: column 13 gives 260, stored as 4. Values stay
  // distinct over 64 columns or rows.
  return {Width, Height, [](std::int32_t X, std::int32_t Y) {
            return TIEColorBGR{static_cast<std::uint8_t>(X * 20), static_cast<std::uint8_t>(Y * 20), 99};
          }};
}

TEST(SkinHelpers, FramesAreCutFromAStripAndTheColumnsLeftOverAreInNone) {
  TBitmap Strip;
  Paint(Strip, Distinct(100, 3));
  TBitmap Frame;
  // Six frames in 100 columns are 100 / 6 = 16 wide. Frames count from 1, so the sixth starts at 5
  // * 16 = 80 and columns 96 to 99 are left over.
  ExtractFrame(Strip, Frame, 6, 6);
  ASSERT_EQ(Frame.Width(), 16);
  ASSERT_EQ(Frame.Height(), 3);
  ExpectArea(Frame, {0, 0, 16, 3}, Strip, [](std::int32_t X, std::int32_t Y) { return TPoint{X + 80, Y}; });
  // Frame still holds the previous 16 columns here, so a width of 0 shows that the old picture is
  // dropped.
  ExtractFrame(Strip, Frame, 0, 1);
  EXPECT_EQ(Frame.Width(), 0);
}

TEST(SkinHelpers, QuarterTurnsMovePixelsAndTheirInversesRestoreThem) {
  TBitmap Original;
  Paint(Original, Distinct(5, 3));
  TBitmap Turned;
  Turned.Assign(&Original);
  // The turns work in place and each step starts from the result of the one before, so their order
  // matters. Original stays untouched as the reference.
  RotateCounterClockwise(Turned);
  ASSERT_EQ(Turned.Width(), 3);
  ASSERT_EQ(Turned.Height(), 5);
  // Counterclockwise, the right column becomes the top row: (0, 0) comes from (4, 0).
  ExpectArea(Turned, {0, 0, 3, 5}, Original, [](std::int32_t X, std::int32_t Y) { return TPoint{4 - Y, X}; });
  RotateClockwise(Turned);
  ExpectArea(Turned, {0, 0, 5, 3}, Original, [](std::int32_t X, std::int32_t Y) { return TPoint{X, Y}; });
  RotateClockwise(Turned);
  // Clockwise, the left column becomes the top row, read from the bottom up: (0, 0) comes from (0,
  // 2).
  ExpectArea(Turned, {0, 0, 3, 5}, Original, [](std::int32_t X, std::int32_t Y) { return TPoint{Y, 2 - X}; });
  // Undoes the clockwise turn, so that the half turn starts from the original 5 x 3 picture.
  RotateCounterClockwise(Turned);
  Rotate180(Turned);
  ExpectArea(Turned, {0, 0, 5, 3}, Original, [](std::int32_t X, std::int32_t Y) { return TPoint{4 - X, 2 - Y}; });
  Rotate180(Turned);
  ExpectArea(Turned, {0, 0, 5, 3}, Original, [](std::int32_t X, std::int32_t Y) { return TPoint{X, Y}; });
}

TEST(SkinHelpers, ANinePartBitmapKeepsItsCornersAndStretchesItsEdges) {
  TBitmap Nine;
  Paint(Nine, FrameStrip(9, 9, 1, 150));
  TBitmap Canvas;
  Blank(Canvas, 40, 30);
  DrawNineSlice(Nine, Canvas.Canvas(), {0, 0, 40, 30}, false);
  const auto Same = [](std::int32_t DX, std::int32_t DY) {
    return [=](std::int32_t X, std::int32_t Y) { return TPoint{X - DX, Y - DY}; };
  };
  // Corners: top-left 4 x 4 from (0, 0), bottom-left from rows 6 to 8, right
  // ones from columns 6 to 8.
  ExpectArea(Canvas, {0, 0, 4, 4}, Nine, Same(0, 0));
  ExpectArea(Canvas, {0, 27, 4, 30}, Nine, Same(0, 21));
  ExpectArea(Canvas, {37, 0, 40, 4}, Nine, Same(31, 0));
  ExpectArea(Canvas, {37, 27, 40, 30}, Nine, Same(31, 21));
  // Edges: the left one from row 4, the right one from row 5, the top one
  // from columns 4 and 5 of the top rows, the bottom one from rows 5 to 8.
  ExpectArea(Canvas, {0, 4, 4, 27}, Nine, [](std::int32_t X, std::int32_t) { return TPoint{X, 4}; });
  ExpectArea(Canvas, {37, 4, 40, 27}, Nine, [](std::int32_t X, std::int32_t) { return TPoint{X - 31, 5}; });
  // Two source columns spread over 33: canvas columns 4 to 20 show column 4, and from 21, where 17
  // * 2 / 33 reaches 1, column 5.
  ExpectArea(Canvas, {4, 0, 37, 4}, Nine, [](std::int32_t X, std::int32_t Y) {
    return TPoint{4 + (X - 4) * 2 / 33, Y};
  });
  // The bottom edge is four rows high and the bottom corners three, so it starts at row 26, one
  // row above them.
  ExpectArea(Canvas, {4, 26, 37, 30}, Nine, [](std::int32_t X, std::int32_t Y) {
    return TPoint{4 + (X - 4) * 2 / 33, Y - 21};
  });
  // The centre, from row 4 and columns 4 and 5.
  ExpectArea(Canvas, {4, 4, 37, 26}, Nine, [](std::int32_t X, std::int32_t) {
    return TPoint{4 + (X - 4) * 2 / 33, 4};
  });

  Blank(Canvas, 40, 30);
  // With only 2 rows to fill, just the first row of the top-left corner is expected, without
  // edges, centre or other corners.
  DrawNineSlice(Nine, Canvas.Canvas(), {0, 0, 40, 2}, false);
  ExpectArea(Canvas, {0, 0, 4, 1}, Nine, Same(0, 0));
  ExpectFilled(Canvas, {4, 0, 40, 30}, Background);
  ExpectFilled(Canvas, {0, 1, 4, 30}, Background);
}

TEST(SkinHelpers, MagentaIsTransparentInTheStretchedPartsAndInCornersWhenAsked) {
  TBitmap Nine;
  Paint(Nine, {9, 9, [](std::int32_t, std::int32_t) { return TIEColorBGR{255, 0, 255}; }});
  TBitmap Canvas;
  for (const bool Transparent : {false, true}) {
    Blank(Canvas, 20, 20);
    DrawNineSlice(Nine, Canvas.Canvas(), {0, 0, 20, 20}, Transparent);
    // The flag decides only about the corners: without it their magenta is copied as it is, while
    // the centre leaves it out either way.
    EXPECT_EQ(Canvas.Canvas().Pixels(0, 0), Transparent ? Background : SkinTransparentColor);
    EXPECT_EQ(Canvas.Canvas().Pixels(10, 10), Background);
  }
}

TEST(SkinHelpers, AThreePartBarKeepsItsEndsAndStretchesItsMiddle) {
  TBitmap Bar;
  Paint(Bar, FrameStrip(30, 4, 1, 40));  // three parts of 10 columns
  TBitmap Canvas;
  Blank(Canvas, 50, 10);
  // The rectangle is one row high, yet all four rows of the bitmap are drawn: the height comes
  // from the bitmap, only the width from the rectangle.
  DrawThreeSliceH(Bar, Canvas.Canvas(), {5, 2, 45, 3}, false);
  ExpectArea(Canvas, {5, 2, 15, 6}, Bar, [](std::int32_t X, std::int32_t Y) { return TPoint{X - 5, Y - 2}; });
  ExpectArea(Canvas, {35, 2, 45, 6}, Bar, [](std::int32_t X, std::int32_t Y) { return TPoint{X - 15, Y - 2}; });
  // Ten source columns fill 20, so each shows twice: 15 and 16 from column 10, 33 and 34 from
  // column 19.
  ExpectArea(Canvas, {15, 2, 35, 6}, Bar, [](std::int32_t X, std::int32_t Y) {
    return TPoint{10 + (X - 15) / 2, Y - 2};
  });
  ExpectFilled(Canvas, {0, 6, 50, 10}, Background);

  // Narrower than one part: only the left part, cut.
  Blank(Canvas, 50, 10);
  DrawThreeSliceH(Bar, Canvas.Canvas(), {0, 0, 7, 10}, false);
  ExpectArea(Canvas, {0, 0, 7, 4}, Bar, [](std::int32_t X, std::int32_t Y) { return TPoint{X, Y}; });
  ExpectFilled(Canvas, {7, 0, 50, 10}, Background);

  // The top-left pixel's colour as the key leaves the top-left cell out.
  Blank(Canvas, 50, 10);
  DrawThreeSliceH(Bar, Canvas.Canvas(), {0, 0, 30, 4}, true);
  ExpectFilled(Canvas, {0, 0, 10, 2}, Background);
  ExpectArea(Canvas, {0, 2, 10, 4}, Bar, [](std::int32_t X, std::int32_t Y) { return TPoint{X, Y}; });
}

TEST(SkinHelpers, AThreePartColumnStretchesAcrossAndBetweenItsEnds) {
  TBitmap Column;
  Paint(Column, FrameStrip(2, 9, 1, 90));  // three parts of 3 rows
  TBitmap Canvas;
  Blank(Canvas, 10, 20);
  DrawThreeSliceV(Column, Canvas.Canvas(), {2, 1, 6, 16});
  ExpectArea(Canvas, {2, 1, 6, 4}, Column, [](std::int32_t X, std::int32_t Y) { return TPoint{(X - 2) / 2, Y - 1}; });
  ExpectArea(Canvas, {2, 13, 6, 16}, Column, [](std::int32_t X, std::int32_t Y) { return TPoint{(X - 2) / 2, Y - 7}; });
  // Between the ends, three source rows fill nine, each shown three times: rows 4 to 6 from row 3,
  // rows 10 to 12 from row 5.
  ExpectArea(Canvas, {2, 4, 6, 13}, Column, [](std::int32_t X, std::int32_t Y) {
    return TPoint{(X - 2) / 2, 3 + (Y - 4) / 3};
  });

  Blank(Canvas, 10, 20);
  // A negative left side means nothing is drawn at all, even in the columns that lie on the
  // canvas.
  DrawThreeSliceV(Column, Canvas.Canvas(), {-1, 0, 6, 16});
  ExpectFilled(Canvas, {0, 0, 10, 20}, Background);
}

TEST(SkinHelpers, ArrowsAreBlackOrEngravedGrey) {
  TBitmap Canvas;
  Blank(Canvas, 20, 20);
  DrawArrowDown(Canvas.Canvas(), 5, 5, true);
  EXPECT_EQ(Canvas.Canvas().Pixels(8, 6), clBlack);
  EXPECT_EQ(Canvas.Canvas().Pixels(8, 9), Background);
  EXPECT_EQ(Canvas.Canvas().Pixels(4, 5), Background);

  Blank(Canvas, 20, 20);
  DrawArrowRight(Canvas.Canvas(), 5, 5, false);
  EXPECT_EQ(Canvas.Canvas().Pixels(6, 8), 0x808080);
  EXPECT_EQ(Canvas.Canvas().Pixels(6, 12), clWhite);
  EXPECT_EQ(Canvas.Canvas().Pixels(3, 8), Background);
}

TEST(SkinHelpers, ACaptionTooWideEndsInAnEllipsis) {
  TBitmap Canvas;
  Blank(Canvas, 10, 10);
  TCanvas& C = Canvas.Canvas();
  const std::wstring Text = L"Abcdefgh";
  // Widths are measured on the same canvas, so the expectations hold for whatever font it has.
  EXPECT_EQ(FitTextWithEllipsis(C, Text, C.TextWidth(Text)), Text);
  EXPECT_EQ(FitTextWithEllipsis(C, Text, C.TextWidth(L"Ab...")), L"Ab...");
  // One pixel too few still gives the same text, and no room at all keeps the first letter, so the
  // result can be wider than the width passed in.
  EXPECT_EQ(FitTextWithEllipsis(C, Text, C.TextWidth(L"Ab...") - 1), L"Ab...");
  EXPECT_EQ(FitTextWithEllipsis(C, Text, 0), L"A...");
  // Both ampersands of a pair go too, which leaves the two spaces around them side by side.
  EXPECT_EQ(StripAmpersands(L"&Close && M&in"), L"Close  Min");
}

TEST(SkinHelpers, TheScrollBarSetHoldsTheArrowsAndThumbsAsStoredAndTurned) {
  TzizIzarScrollBtnRes Set;
  TzizIzarReader Reader;
  Set.SetReader(&Reader);
  // A reader that has loaded nothing gives null images, unlike a loaded skin that lacks the
  // bitmaps, which gives empty ones.
  EXPECT_EQ(Set.ButtonImage(1), nullptr);
  EXPECT_EQ(Set.SliderImage(), nullptr);

  const TGeneratedSkin Skin = LightSkin();
  const TBytes File = Skin.Container();
  TReadOnlyMemoryStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  Reader.LoadFromStream(Stream);
  Set.SetReader(&Reader);
  // Kinds run from 1 to 6; the numbers just outside give null.
  EXPECT_EQ(Set.ButtonImage(0), nullptr);
  EXPECT_EQ(Set.ButtonImage(7), nullptr);
  TBitmap Strip;
  Paint(Strip, Skin.Bitmaps.at("ScrollBarButtonImage"));
  for (std::int32_t Kind = 1; Kind <= 6; ++Kind) {
    SCOPED_TRACE(Kind);
    TBitmap* Button = Set.ButtonImage(Kind);
    ASSERT_EQ(Button->Width(), 16);
    // Each kind is a 16-column frame of the strip: kind 3 starts at column 32.
    ExpectArea(*Button, {0, 0, 16, 17}, Strip, [&](std::int32_t X, std::int32_t Y) {
      return TPoint{X + 16 * (Kind - 1), Y};
    });
    TBitmap* Turned = Set.TurnedButtonImage(Kind);
    ASSERT_EQ(Turned->Width(), 17);
    // The buttons are turned counterclockwise: for kind 3, (0, 0) comes from column 47, row 0.
    ExpectArea(*Turned, {0, 0, 17, 16}, Strip, [&](std::int32_t X, std::int32_t Y) {
      return TPoint{15 - Y + 16 * (Kind - 1), X};
    });
  }
  TBitmap Slider;
  Paint(Slider, Skin.Bitmaps.at("ScrollBarSliderImage"));
  ExpectArea(*Set.SliderImage(), {0, 0, 33, 16}, Slider, [](std::int32_t X, std::int32_t Y) { return TPoint{X, Y}; });
  // The slider is turned the other way, clockwise: (0, 0) comes from column 0 of its bottom row,
  // 15.
  ExpectArea(*Set.TurnedSliderImage(), {0, 0, 16, 33}, Slider, [](std::int32_t X, std::int32_t Y) {
    return TPoint{Y, 15 - X};
  });

  // A skin without the bitmaps gives empty ones.
  const TBytes Colours = ColoursOnlySkin().Container();
  TReadOnlyMemoryStream ColoursStream(Colours.data(), static_cast<std::int64_t>(Colours.size()));
  Reader.LoadFromStream(ColoursStream);
  Set.SetReader(&Reader);
  ASSERT_NE(Set.ButtonImage(1), nullptr);
  EXPECT_EQ(Set.ButtonImage(1)->Width(), 0);
  EXPECT_EQ(Set.TurnedSliderImage()->Width(), 0);
}

}  // namespace
