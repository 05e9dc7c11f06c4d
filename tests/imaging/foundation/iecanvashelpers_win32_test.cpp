#include <gtest/gtest.h>

#include <string>

#include "framebitmap.h"
#include "iecanvashelpers.h"
#include "iegdiplus.h"

namespace {

constexpr TIEColorBGR White = Grey(255);
constexpr TIEColorBGR Red{0, 0, 255};
constexpr TIEColorBGR Blue{255, 0, 0};

// GDI+ loaded, as while an image view exists.
class TGdiPlusInUse {
 public:
  TGdiPlusInUse() { GdiPlusAddRef(); }
  ~TGdiPlusInUse() { GdiPlusRelease(); }
  TGdiPlusInUse(const TGdiPlusInUse&) = delete;
  TGdiPlusInUse& operator=(const TGdiPlusInUse&) = delete;
};

// What a one-pixel bevel (X1, Y1) - (X2, Y2) leaves at X, Y, from the lines'
// description: the top-left polyline from the bottom-left corner up and
// right, then the bottom-right one from the same corner right and up, each
// line without its end point.
TIEColorBGR ExpectedBevel(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                          std::int32_t Y2, TIEColorBGR Before) {
  const bool BottomRight = (Y == Y2 && X >= X1 && X < X2) || (X == X2 && Y > Y1 && Y <= Y2);
  const bool TopLeft = (X == X1 && Y >= Y1 && Y <= Y2) || (Y == Y1 && X >= X1 && X < X2);
  return BottomRight ? Blue : TopLeft ? Red : Before;
}

void ExpectBevel(TBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.Width(); ++X) {
      ASSERT_EQ(FramePixelAt(Bitmap, X, Y), ExpectedBevel(X, Y, X1, Y1, X2, Y2, White)) << X << ", " << Y;
    }
  }
}

TEST(Bevel, FrameCanvasDrawsBothPolylinesWithoutTheirEndPoints) {
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 10, 9, White);
  // A pen left in another mode, style and width must not matter.
  Bitmap.Canvas().Pen().SetMode(pmXor);
  Bitmap.Canvas().Pen().SetStyle(psDot);
  Bitmap.Canvas().Pen().SetWidth(3);
  Draw3DFrame(Bitmap.Canvas(), 2, 1, 7, 6, clRed, clBlue);
  ExpectBevel(Bitmap, 2, 1, 7, 6);
  // The corners: top-left in the first colour, both bottom ones in the
  // second, top-right untouched.
  EXPECT_EQ(FramePixelAt(Bitmap, 2, 1), Red);
  EXPECT_EQ(FramePixelAt(Bitmap, 2, 6), Blue);
  EXPECT_EQ(FramePixelAt(Bitmap, 7, 6), Blue);
  EXPECT_EQ(FramePixelAt(Bitmap, 7, 1), White);
}

TEST(Bevel, GdiPlusCanvasWithoutGdiPlusDrawsLikeTheFrameCanvas) {
  ASSERT_FALSE(IsGdiPlusLoaded());
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 10, 9, White);
  Bitmap.Canvas().Pen().SetMode(pmNot);
  {
    TIECanvas Canvas(Bitmap.Canvas());
    EXPECT_FALSE(Canvas.UsesGdiPlus());
    Draw3DFrameIE(Canvas, 2, 1, 7, 6, clRed, clBlue);
  }
  ExpectBevel(Bitmap, 2, 1, 7, 6);
}

TEST(Bevel, ThroughGdiPlusEachSideTakesItsColour) {
  const TGdiPlusInUse GdiPlus;
  ASSERT_TRUE(IsGdiPlusLoaded());
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 12, 12, White);
  {
    TIECanvas Canvas(Bitmap.Canvas());
    ASSERT_TRUE(Canvas.UsesGdiPlus());
    Draw3DFrameIE(Canvas, 2, 2, 9, 9, clRed, clBlue);
  }
  EXPECT_EQ(FramePixelAt(Bitmap, 2, 5), Red);
  EXPECT_EQ(FramePixelAt(Bitmap, 5, 2), Red);
  EXPECT_EQ(FramePixelAt(Bitmap, 5, 9), Blue);
  EXPECT_EQ(FramePixelAt(Bitmap, 9, 5), Blue);
  EXPECT_EQ(FramePixelAt(Bitmap, 5, 5), White);
  EXPECT_EQ(FramePixelAt(Bitmap, 0, 0), White);
}

// A background whose every pixel differs from its neighbours, so that a
// copy from the wrong place shows.
TIEColorBGR Pattern(std::int32_t X, std::int32_t Y) {
  return TIEColorBGR{static_cast<std::uint8_t>(X * 7 + Y), static_cast<std::uint8_t>(Y * 5 + 3),
                     static_cast<std::uint8_t>(X + Y * 11)};
}

struct THintBoxCase {
  std::int32_t X;
  std::int32_t Y;
  // The expected corner, with the box's width and height w and h.
  std::int32_t (*ExpectedX)(std::int32_t W);
  std::int32_t (*ExpectedY)(std::int32_t H);
};

constexpr std::int32_t CanvasWidth = 220;
constexpr std::int32_t CanvasHeight = 90;

TEST(TextHintBox, MovesIntoTheCanvasSavesWhatItCoversAndDrawsBoxBevelAndText) {
  const std::wstring Text = L"Hint text";
  TFont Font;
  Font.SetName(L"Tahoma");
  Font.SetHeight(-13);
  Font.SetColor(clBlack);
  TBrush Brush;
  Brush.SetColor(clYellow);
  // The box's size in that font, measured apart.
  TBitmap Scratch;
  FillFrameBitmap(Scratch, 1, 1, White);
  Scratch.Canvas().Font().Assign(&Font);
  const std::int32_t W = Scratch.Canvas().TextWidth(Text) + 12;
  const std::int32_t H = Scratch.Canvas().TextHeight(Text) + 12;
  ASSERT_GT(W, 20);
  ASSERT_GT(H, 15);

  const THintBoxCase Cases[] = {
      {40, 30, [](std::int32_t) { return 40; }, [](std::int32_t) { return 30; }},
      {-8, -3, [](std::int32_t) { return 0; }, [](std::int32_t) { return 0; }},
      // Near the right and bottom edges the box ends one pixel before them.
      {CanvasWidth - 10, CanvasHeight - 2, [](std::int32_t Width) { return CanvasWidth - Width - 1; },
       [](std::int32_t Height) { return CanvasHeight - Height - 1; }},
  };
  for (const THintBoxCase& Case : Cases) {
    SCOPED_TRACE(Case.X);
    TBitmap Bitmap;
    PaintFrameBitmap(Bitmap, CanvasWidth, CanvasHeight, Pattern);
    TBitmap Saved;
    std::int32_t X = Case.X;
    std::int32_t Y = Case.Y;
    DrawTextHintBox(Bitmap.Canvas(), X, Y, Text, Font, Brush, Saved, CanvasWidth, CanvasHeight, clRed, clBlue);
    ASSERT_EQ(X, Case.ExpectedX(W));
    ASSERT_EQ(Y, Case.ExpectedY(H));

    ASSERT_EQ(Saved.PixelFormat(), pf24bit);
    ASSERT_EQ(Saved.Width(), W);
    ASSERT_EQ(Saved.Height(), H);
    for (std::int32_t SY = 0; SY < H; ++SY) {
      for (std::int32_t SX = 0; SX < W; ++SX) ASSERT_EQ(FramePixelAt(Saved, SX, SY), Pattern(X + SX, Y + SY));
    }

    // The 6-pixel margin above and left of the box keeps the background.
    EXPECT_EQ(FramePixelAt(Bitmap, X + 5, Y + 5), Pattern(X + 5, Y + 5));
    EXPECT_EQ(FramePixelAt(Bitmap, X + W - 1, Y + 5), Pattern(X + W - 1, Y + 5));
    // Bevel corners and sides, and the fill between bevel and text.
    EXPECT_EQ(FramePixelAt(Bitmap, X + 6, Y + 6), Red);
    EXPECT_EQ(FramePixelAt(Bitmap, X + 6, Y + H - 1), Blue);
    EXPECT_EQ(FramePixelAt(Bitmap, X + W - 1, Y + H - 1), Blue);
    EXPECT_EQ(FramePixelAt(Bitmap, X + W - 1, Y + 6), (TIEColorBGR{0, 255, 255}));
    EXPECT_EQ(FramePixelAt(Bitmap, X + W - 1, Y + 10), Blue);
    EXPECT_EQ(FramePixelAt(Bitmap, X + 10, Y + 6), Red);
    EXPECT_EQ(FramePixelAt(Bitmap, X + 7, Y + H - 2), (TIEColorBGR{0, 255, 255}));
    EXPECT_EQ(FramePixelAt(Bitmap, X + W, Y + H), Pattern(X + W, Y + H));
    // The text is there, in black.
    bool Black = false;
    for (std::int32_t TY = Y + 9; TY < Y + H - 3; ++TY) {
      for (std::int32_t TX = X + 9; TX < X + W - 3; ++TX) Black |= FramePixelAt(Bitmap, TX, TY) == Grey(0);
    }
    EXPECT_TRUE(Black);

    // Drawing the saved pixels back removes the box.
    Bitmap.Canvas().Draw(X, Y, Saved);
    for (std::int32_t PY = 0; PY < CanvasHeight; ++PY) {
      for (std::int32_t PX = 0; PX < CanvasWidth; ++PX) ASSERT_EQ(FramePixelAt(Bitmap, PX, PY), Pattern(PX, PY));
    }
  }
}

// The width of Text in the info box's font.
std::int32_t InfoTextWidth(const std::wstring& Text) {
  TBitmap Scratch;
  FillFrameBitmap(Scratch, 1, 1, White);
  Scratch.Canvas().Font().SetName(L"Arial");
  Scratch.Canvas().Font().SetSize(9);
  return Scratch.Canvas().TextWidth(Text);
}

TEST(InfoHintBox, TakesTheWiderTextsWidthAndMovesOnlyIntoTheCanvas) {
  ASSERT_FALSE(IsGdiPlusLoaded());
  const std::wstring Text = L"12";
  const std::wstring WidthText = L"A much wider line of text";
  const std::int32_t W = InfoTextWidth(WidthText) + 12;
  ASSERT_GT(W, InfoTextWidth(Text) + 12);
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 300, 60, Grey(0));
  std::int32_t X = -20;
  std::int32_t Y = 4;
  DrawInfoHintBox(Bitmap.Canvas(), X, Y, Text, WidthText);
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Y, 4);
  const std::int32_t H = Bitmap.Canvas().TextHeight(Text) + 12;
  EXPECT_EQ(Bitmap.Canvas().Font().Name(), L"Arial");
  // White above and left, grey below and right, the yellow fill inside.
  EXPECT_EQ(FramePixelAt(Bitmap, X + 6, Y + 8), White);
  EXPECT_EQ(FramePixelAt(Bitmap, X + 20, Y + 6), White);
  EXPECT_EQ(FramePixelAt(Bitmap, X + 20, Y + H - 1), Grey(128));
  EXPECT_EQ(FramePixelAt(Bitmap, X + W - 1, Y + 8), Grey(128));
  EXPECT_EQ(FramePixelAt(Bitmap, X + W, Y + 8), Grey(0));
  // Without GDI+ the fill is opaque.
  EXPECT_EQ(FramePixelAt(Bitmap, X + W - 3, Y + 7), (TIEColorBGR{96, 255, 255}));
  EXPECT_EQ(Bitmap.Canvas().Brush().Style(), bsClear);
}

TEST(InfoHintBox, ThroughGdiPlusTheFillIsHalfTransparent) {
  const TGdiPlusInUse GdiPlus;
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 200, 60, Grey(0));
  std::int32_t X = 10;
  std::int32_t Y = 10;
  DrawInfoHintBox(Bitmap.Canvas(), X, Y, L"Info", L"");
  const std::int32_t W = InfoTextWidth(L"Info") + 12;
  // Yellow (255, 255, 96) at alpha 128 over black.
  const TIEColorBGR Fill = FramePixelAt(Bitmap, X + W - 3, Y + 7);
  EXPECT_NEAR(Fill.r, 128, 2);
  EXPECT_NEAR(Fill.g, 128, 2);
  EXPECT_NEAR(Fill.b, 48, 2);
  EXPECT_EQ(FramePixelAt(Bitmap, X + 3, Y + 3), Grey(0));
}

}  // namespace
