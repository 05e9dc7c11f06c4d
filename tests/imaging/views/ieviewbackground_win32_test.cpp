// The background styles painted around and under an image, pixel by pixel
// where a style fixes them, and the wallpaper drawn over them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "graphics.h"
#include "ieviewbackground.h"

namespace {

constexpr TColor Back = 0x204060;  // R 0x60, G 0x40, B 0x20
// All 32 bits complemented: the top byte set makes it a system colour
// value, which resolves as the system colour of its low byte.
const TColor Complement = ColorToRGB(~Back);
constexpr TColor Unpainted = 0x0A0B0C;

// A 24-bit canvas of W x H pre-filled with a colour no style paints.
struct Surface {
  Surface(std::int32_t W, std::int32_t H) {
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(W, H);
    Bitmap.Canvas().Brush().SetStyle(bsSolid);
    Bitmap.Canvas().Brush().SetColor(Unpainted);
    Bitmap.Canvas().FillRect(TRect{0, 0, W, H});
  }
  void Paint(TIEViewBackground S, const TRect& Image, bool WithBitmap = true, TComponentState State = 0) {
    PaintViewBackground(State, Bitmap.Canvas(), WithBitmap ? &Bitmap : nullptr, S, Image,
                        TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
    GdiFlush();
  }
  TColor At(std::int32_t X, std::int32_t Y) { return Bitmap.Canvas().Pixels(X, Y); }
  TBitmap Bitmap;
};

TIEViewBackground Style(TIEBackgroundStyle Value) {
  TIEViewBackground S;
  S.Style = Value;
  S.Background = Back;
  return S;
}

std::int32_t Brightness(TColor C) { return (C & 0xFF) + ((C >> 8) & 0xFF) + ((C >> 16) & 0xFF); }

TEST(ViewBackground, SolidAndHatchStylesPaintTheBackgroundColourInTheirPattern) {
  Surface Solid(40, 40);
  Solid.Paint(Style(iebsSolid), TRect{});
  for (std::int32_t I = 0; I < 40; I += 7) EXPECT_EQ(Solid.At(I, 39 - I), Back);

  // A hatch is lines of the background colour; the pixels between them keep
  // what was there. Horizontal hatches make whole rows, vertical ones columns.
  struct Case {
    TIEBackgroundStyle Value;
    bool FullRow, FullColumn;
  };
  for (const Case& C :
       {Case{iebsHorizontal, true, false}, Case{iebsVertical, false, true}, Case{iebsCross, true, true},
        Case{iebsFDiagonal, false, false}, Case{iebsBDiagonal, false, false}, Case{iebsDiagCross, false, false}}) {
    SCOPED_TRACE(static_cast<int>(C.Value));
    Surface S(32, 32);
    S.Paint(Style(C.Value), TRect{});
    bool AnyFullRow = false, AnyFullColumn = false, AnyBack = false, AnyOther = false;
    for (std::int32_t I = 0; I < 32; ++I) {
      bool Row = true, Column = true;
      for (std::int32_t J = 0; J < 32; ++J) {
        Row = Row && S.At(J, I) == Back;
        Column = Column && S.At(I, J) == Back;
        (S.At(I, J) == Back ? AnyBack : AnyOther) = true;
        if (S.At(I, J) != Back) EXPECT_EQ(S.At(I, J), Unpainted);
      }
      AnyFullRow = AnyFullRow || Row;
      AnyFullColumn = AnyFullColumn || Column;
    }
    EXPECT_TRUE(AnyBack);
    EXPECT_TRUE(AnyOther);
    EXPECT_EQ(AnyFullRow, C.FullRow);
    EXPECT_EQ(AnyFullColumn, C.FullColumn);
  }
}

TEST(ViewBackground, DirectChessboardHasAWiderFirstSquareAndTheBrushOneExactSquares) {
  Surface Direct(80, 80);
  Direct.Paint(Style(iebsChessboard), TRect{});
  for (std::int32_t X = 0; X <= 16; ++X) EXPECT_EQ(Direct.At(X, 0), Back) << X;
  for (std::int32_t X = 17; X <= 32; ++X) EXPECT_EQ(Direct.At(X, 0), Complement) << X;
  EXPECT_EQ(Direct.At(33, 0), Back);
  EXPECT_EQ(Direct.At(0, 16), Back);
  EXPECT_EQ(Direct.At(0, 17), Complement);
  EXPECT_EQ(Direct.At(17, 17), Back);

  // Without the framework bitmap the squares are brush fills, each row
  // starting with the complement and the next row with the background.
  Surface Brush(80, 80);
  Brush.Paint(Style(iebsChessboard), TRect{}, false);
  for (std::int32_t X = 0; X <= 15; ++X) EXPECT_EQ(Brush.At(X, 0), Complement) << X;
  for (std::int32_t X = 16; X <= 31; ++X) EXPECT_EQ(Brush.At(X, 0), Back) << X;
  EXPECT_EQ(Brush.At(0, 16), Back);
  EXPECT_EQ(Brush.At(16, 16), Complement);

  // Another brush style also takes the brush way, even with the bitmap.
  TIEViewBackground Crossed = Style(iebsChessboard);
  Crossed.ChessboardBrushStyle = bsCross;
  Surface Hatched(80, 80);
  Hatched.Paint(Crossed, TRect{});
  std::set<TColor> FirstSquare, SecondSquare;
  for (std::int32_t I = 0; I < 16; ++I) {
    for (std::int32_t J = 0; J < 16; ++J) {
      FirstSquare.insert(Hatched.At(I, J));
      SecondSquare.insert(Hatched.At(16 + I, J));
    }
  }
  EXPECT_EQ(FirstSquare.count(Complement), 1u);
  EXPECT_EQ(FirstSquare.count(Back), 0u);
  EXPECT_EQ(SecondSquare.count(Back), 1u);
}

TEST(ViewBackground, DiagonalsCroppedShadowsAndPhotoLikeFrameTheImage) {
  Surface Diagonals(50, 50);
  Diagonals.Paint(Style(iebsDiagonals), TRect{});
  EXPECT_EQ(Diagonals.At(10, 10), Complement);
  EXPECT_EQ(Diagonals.At(40, 10), Complement);
  EXPECT_EQ(Diagonals.At(20, 10), Back);

  const TRect Image{20, 20, 60, 50};
  Surface Cropped(100, 80);
  Cropped.Paint(Style(iebsCropped), Image);
  EXPECT_EQ(Cropped.At(5, 5), ColorToRGB(clBtnFace));
  EXPECT_NE(Cropped.At(Image.Left - 1, 30), ColorToRGB(clBtnFace));  // the sunken edge
  Surface Designed(100, 80);
  Designed.Paint(Style(iebsCropped), Image, true, IEDesigning);
  EXPECT_EQ(Designed.At(Image.Left - 1, 30), Back);

  Surface CropShadow(100, 80);
  CropShadow.Paint(Style(iebsCropShadow), Image);
  EXPECT_EQ(CropShadow.At(5, 5), Back);
  EXPECT_LT(Brightness(CropShadow.At(Image.Right + 1, 30)), Brightness(Back));
  EXPECT_LT(Brightness(CropShadow.At(40, Image.Bottom + 1)), Brightness(Back));
  EXPECT_EQ(CropShadow.At(Image.Right + 6, 30), Back);

  Surface Soft(100, 80);
  Soft.Paint(Style(iebsSoftShadow), Image);
  EXPECT_EQ(Soft.At(1, 1), Back);
  EXPECT_LT(Brightness(Soft.At(Image.Right + 2, 35)), Brightness(Back));
  // Without a bitmap the soft shadow paints nothing at all.
  Surface NoBitmap(100, 80);
  NoBitmap.Paint(Style(iebsSoftShadow), Image, false);
  EXPECT_EQ(NoBitmap.At(1, 1), Unpainted);
  EXPECT_EQ(NoBitmap.At(Image.Right + 2, 35), Unpainted);

  Surface Photo(100, 80);
  Photo.Paint(Style(iebsPhotoLike), Image);
  EXPECT_EQ(Photo.At(5, 5), static_cast<TColor>(0xB0B0B0));
  EXPECT_EQ(Photo.At(Image.Left - 1, 30), clBlack);
  EXPECT_EQ(Photo.At(40, Image.Bottom), clBlack);
  EXPECT_EQ(Photo.At(Image.Left, Image.Top), Back);  // the chessboard starts at the image
  EXPECT_EQ(Photo.At(Image.Left + 17, Image.Top), Complement);
}

TEST(ViewBackground, GradientRunsFromTheBackgroundDownToTheEndColour) {
  TIEViewBackground S = Style(iebsGradient);
  S.Background = 0x000000;
  S.GradientEndColor = 0xFF0000;
  Surface Gradient(20, 256);
  Gradient.Paint(S, TRect{});
  ASSERT_TRUE(LoadGradientFillLibrary());
  EXPECT_EQ(Gradient.At(10, 0), static_cast<TColor>(0));
  std::int32_t Previous = -1;
  for (std::int32_t Y = 0; Y < 256; Y += 15) {
    const TColor C = Gradient.At(10, Y);
    EXPECT_EQ(C & 0xFFFF, 0) << Y;
    EXPECT_GE(static_cast<std::int32_t>(C >> 16), Previous) << Y;
    Previous = static_cast<std::int32_t>(C >> 16);
  }
  EXPECT_GE(Gradient.At(10, 255) >> 16, 0xF0);
}

TEST(ViewBackground, TiledWallpaperRepeatsFromTheCanvasOrigin) {
  TBitmap Paper;
  Paper.SetPixelFormat(pf24bit);
  Paper.SetSize(100, 50);
  Paper.Canvas().Brush().SetColor(0x00FF00);
  Paper.Canvas().FillRect(TRect{0, 0, 100, 50});
  Paper.Canvas().SetPixels(0, 0, 0x0000FF);
  TIEViewBackground S = Style(iebsSolid);
  S.WallPaper = &Paper;
  S.WallPaperStyle = iewoTile;
  Surface Tiled(250, 120);
  Tiled.Paint(S, TRect{});
  for (std::int32_t X : {0, 100, 200}) {
    for (std::int32_t Y : {0, 50, 100}) EXPECT_EQ(Tiled.At(X, Y), static_cast<TColor>(0x0000FF)) << X << "," << Y;
  }
  EXPECT_EQ(Tiled.At(249, 119), static_cast<TColor>(0x00FF00));

  S.WallPaperStyle = iewoNormal;
  Surface Once(250, 120);
  Once.Paint(S, TRect{});
  EXPECT_EQ(Once.At(0, 0), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(Once.At(100, 0), Back);
}

}  // namespace
