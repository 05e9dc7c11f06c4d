/*
 * Fills the area around an image in the chosen style and then draws the wallpaper, if any, over
 * the result. Chessboards are written straight into the rows of a 24-bit bitmap where possible and
 * otherwise painted with canvas brushes. The gradient uses a function looked up at run time, whose
 * library handle and entry point are shared by all callers until they are freed. Area holds left,
 * top, width and height, whereas ImageRect holds four edges; mixing the two forms gives wrong
 * sizes.
 */
#include <algorithm>
#include <cstring>

#include "iebackgroundpaint.h"
#include "iedllbinding.h"
#include "ieviewbackground.h"

namespace {

// Can be set while the entry point is still nil, when the lookup failed; the next try then reuses
// this handle and does not load the library again.
HMODULE GradientLibrary = nullptr;
using TGradientFill = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
TGradientFill GradientFillEntry = nullptr;

// Also false for a rectangle whose edges are reversed, since the differences are then negative.
bool AtLeast2x2(const TRect& R) { return R.Right - R.Left >= 2 && R.Bottom - R.Top >= 2; }

// Turns width and height into edges: {10, 20, 100, 50} becomes {10, 20, 110, 70}.
TRect AreaRect(const TRect& Area) { return TRect{Area.Left, Area.Top, Area.Left + Area.Right, Area.Top + Area.Bottom}; }

void FillSolid(TCanvas& Canvas, const TRect& Area, TColor Color, TBrushStyle Style = bsSolid) {
  Canvas.Brush().SetColor(Color);
  Canvas.Brush().SetStyle(Style);
  Canvas.FillRect(AreaRect(Area));
}

// Squares written into the rows of a 24-bit bitmap: the first square one
// pixel wider and taller than the others.
void DirectChessboard(TBitmap& Bitmap, const TRect& Area, std::int32_t Size, TColor First, TColor Second) {
  // System colours such as clBtnFace carry an index, not colour bytes, so they are resolved before
  // the bytes are taken apart below.
  const TColor Colours[2] = {ColorToRGB(First), ColorToRGB(Second)};
  // With Size 16, offsets 0 to 16 give square 0 (17 pixels), 17 to 32 square 1 and 33 starts
  // square 2.
  auto Cell = [Size](std::int32_t Offset) { return Offset <= Size ? 0 : 1 + (Offset - Size - 1) / Size; };
  // Only the columns drawn are cut to the bitmap; squares are still counted from Area.Left, so the
  // pattern does not shift when the area starts left of the bitmap.
  const std::int32_t Left = std::max(Area.Left, 0);
  const std::int32_t Right = std::min(Area.Left + Area.Right, Bitmap.Width());
  // A Size of 0 would divide by zero in Cell, and an empty bitmap would give clamp an upper bound
  // below its lower one.
  if (Bitmap.Height() < 1 || Size < 1) return;
  for (std::int32_t Y = Area.Top; Y < Area.Top + Area.Bottom; ++Y) {
    // Keeps the index given to ScanLine inside the bitmap when the area reaches above or below it.
    const std::int32_t Row = std::clamp(Y, 0, Bitmap.Height() - 1);
    auto* Pixels = static_cast<std::uint8_t*>(Bitmap.ScanLine(Row));
    const std::int32_t RowCell = Cell(Y - Area.Top);
    for (std::int32_t X = Left; X < Right; ++X) {
      const TColor C = Colours[(RowCell + Cell(X - Area.Left)) & 1];
      std::uint8_t* P = Pixels + static_cast<std::ptrdiff_t>(X) * 3;
      // TColor keeps red in its low byte, while a 24-bit row stores blue first: 0xFF0000, pure
      // blue, is written as FF 00 00.
      P[0] = static_cast<std::uint8_t>(C >> 16);
      P[1] = static_cast<std::uint8_t>(C >> 8);
      P[2] = static_cast<std::uint8_t>(C);
    }
  }
}

// Squares of exactly Size pixels filled with the brush style, each row
// starting with the other colour than the row above.
void BrushChessboard(TCanvas& Canvas, const TRect& Area, std::int32_t Size, TBrushStyle Style, TColor First,
                     TColor Second) {
  // A step below 1 would keep the loops from ever advancing.
  if (Size < 1) return;
  const TRect Bounds = AreaRect(Area);
  Canvas.Brush().SetStyle(Style);
  // The top-left square takes the second colour here, whereas DirectChessboard gives it the first.
  bool RowStartsSecond = true;
  for (std::int32_t Y = Bounds.Top; Y < Bounds.Bottom; Y += Size) {
    bool UseSecond = RowStartsSecond;
    for (std::int32_t X = Bounds.Left; X < Bounds.Right; X += Size) {
      Canvas.Brush().SetColor(UseSecond ? Second : First);
      // Squares at the right and bottom are cut at the area's edge: 40 pixels at Size 16 give
      // widths 16, 16 and 8.
      Canvas.FillRect(TRect{X, Y, std::min(X + Size, Bounds.Right), std::min(Y + Size, Bounds.Bottom)});
      UseSecond = !UseSecond;
    }
    RowStartsSecond = !RowStartsSecond;
  }
}

void Chessboard(TCanvas& Canvas, TBitmap* Bitmap, const TIEViewBackground& S, const TRect& Area) {
  const TColor Complement = static_cast<TColor>(~static_cast<std::uint32_t>(S.Background));
  // The direct way writes three bytes per pixel and knows no hatching, so it needs a 24-bit bitmap
  // and a solid brush; everything else goes through the canvas.
  if (Bitmap != nullptr && S.ChessboardBrushStyle == bsSolid && Bitmap->PixelFormat() == pf24bit) {
    DirectChessboard(*Bitmap, Area, S.ChessboardSize, S.Background, Complement);
  } else {
    BrushChessboard(Canvas, Area, S.ChessboardSize, S.ChessboardBrushStyle, S.Background, Complement);
  }
}

void DrawWallPaper(TCanvas& Canvas, const TIEViewBackground& S, std::int32_t Width, std::int32_t Height) {
  const TBitmap* Paper = S.WallPaper;
  // An empty wallpaper has to stop here because the tile loops step by its width and height.
  if (Paper == nullptr || Paper->Width() < 1 || Paper->Height() < 1) return;
  switch (S.WallPaperStyle) {
    case iewoNormal: Canvas.Draw(0, 0, *Paper); break;
    case iewoStretch: Canvas.StretchDraw(TRect{0, 0, Width, Height}, *Paper); break;
    case iewoTile:
      for (std::int32_t Y = 0; Y < Height; Y += Paper->Height()) {
        for (std::int32_t X = 0; X < Width; X += Paper->Width()) Canvas.Draw(X, Y, *Paper);
      }
      break;
  }
}

}  // namespace

void PaintViewBackground(TComponentState State, TCanvas& Canvas, TBitmap* Bitmap, const TIEViewBackground& S,
                         const TRect& ImageRect, const TRect& Area) {
  const bool Designing = (State & IEDesigning) != 0;
  // The wallpaper covers the size of the whole area unless the photo-like style narrows it to the
  // image below.
  std::int32_t PaperWidth = Area.Right;
  std::int32_t PaperHeight = Area.Bottom;
  switch (S.Style) {
    case iebsSolid: FillSolid(Canvas, Area, S.Background); break;
    case iebsHorizontal: FillSolid(Canvas, Area, S.Background, bsHorizontal); break;
    case iebsVertical: FillSolid(Canvas, Area, S.Background, bsVertical); break;
    case iebsFDiagonal: FillSolid(Canvas, Area, S.Background, bsFDiagonal); break;
    case iebsBDiagonal: FillSolid(Canvas, Area, S.Background, bsBDiagonal); break;
    case iebsCross: FillSolid(Canvas, Area, S.Background, bsCross); break;
    case iebsDiagCross: FillSolid(Canvas, Area, S.Background, bsDiagCross); break;
    case iebsChessboard: Chessboard(Canvas, Bitmap, S, Area); break;
    case iebsDiagonals: {
      FillSolid(Canvas, Area, S.Background);
      const TRect R = AreaRect(Area);
      Canvas.Pen().SetStyle(psSolid);
      Canvas.Pen().SetMode(pmCopy);
      Canvas.Pen().SetColor(static_cast<TColor>(~static_cast<std::uint32_t>(S.Background)));
      Canvas.MoveTo(R.Left, R.Top);
      Canvas.LineTo(R.Right, R.Bottom);
      Canvas.MoveTo(R.Right, R.Top);
      Canvas.LineTo(R.Left, R.Bottom);
      break;
    }
    case iebsCropped:
      if (Designing) {
        FillSolid(Canvas, Area, S.Background);
        break;
      }
      FillSolid(Canvas, Area, clBtnFace);
      if (AtLeast2x2(ImageRect)) {
        // DrawEdge draws inside the rectangle it is given, so the rectangle is widened by the
        // system's edge thickness to keep the sunken edge around the image and off its pixels.
        RECT Edge{ImageRect.Left - GetSystemMetrics(SM_CXEDGE), ImageRect.Top - GetSystemMetrics(SM_CYEDGE),
                  ImageRect.Right + GetSystemMetrics(SM_CXEDGE), ImageRect.Bottom + GetSystemMetrics(SM_CYEDGE)};
        DrawEdge(Canvas.Handle(), &Edge, EDGE_SUNKEN, BF_RECT);
      }
      break;
    case iebsCropShadow:
      FillSolid(Canvas, Area, S.Background);
      if (!Designing && AtLeast2x2(ImageRect)) {
        // The shadows begin at the image's right and bottom edges: for an image ending at 100, 80
        // this call passes 100 to 105 across, and the next one 80 to 85 down.
        DrawRightShadow(Canvas, Bitmap, ImageRect.Right, ImageRect.Top, ImageRect.Right + 5, ImageRect.Bottom + 3,
                        IEShadowDarken);
        DrawBottomShadow(Canvas, Bitmap, ImageRect.Left, ImageRect.Bottom, ImageRect.Right + 4, ImageRect.Bottom + 5,
                         IEShadowDarken);
      }
      break;
    case iebsGradient: GradientFillRect(AreaRect(Area), Canvas.Handle(), S.Background, true, S.GradientEndColor); break;
    case iebsSoftShadow:
      if (Designing) {
        FillSolid(Canvas, Area, S.Background);
      } else if (Bitmap != nullptr) {
        FillSolid(Canvas, Area, S.Background);
        if (AtLeast2x2(ImageRect)) {
          DrawSoftShadowFrame(*Bitmap, ImageRect.Left, ImageRect.Top, ImageRect.Right, ImageRect.Bottom);
        }
      }
      break;
    case iebsPhotoLike: {
      FillSolid(Canvas, Area, 0xB0B0B0);
      Canvas.Pen().SetStyle(psSolid);
      Canvas.Pen().SetMode(pmCopy);
      Canvas.Pen().SetWidth(1);
      Canvas.Pen().SetColor(clBlack);
      Canvas.Brush().SetStyle(bsClear);
      // Rectangle leaves out its right and bottom coordinates. For an image from 10 to 20 it gets
      // 9 and 21 and draws its lines at 9 and 20, just outside pixels 10 to 19. The clear brush
      // leaves the inside alone.
      Canvas.Rectangle(ImageRect.Left - 1, ImageRect.Top - 1, ImageRect.Right + 1, ImageRect.Bottom + 1);
      // Chessboard expects left, top, width and height, so the image's edges are converted to that
      // form.
      const TRect Inside{ImageRect.Left, ImageRect.Top, ImageRect.Right - ImageRect.Left,
                         ImageRect.Bottom - ImageRect.Top};
      Chessboard(Canvas, Bitmap, S, Inside);
      PaperWidth = Inside.Right;
      PaperHeight = Inside.Bottom;
      break;
    }
  }
  DrawWallPaper(Canvas, S, PaperWidth, PaperHeight);
}

bool LoadGradientFillLibrary() {
  if (GradientFillEntry != nullptr) return true;
  if (GradientLibrary == nullptr) GradientLibrary = LoadLibraryW(L"MSIMG32.DLL");
  if (GradientLibrary == nullptr) return false;
  GradientFillEntry =
      reinterpret_cast<TGradientFill>(reinterpret_cast<void (*)()>(GetProcAddress(GradientLibrary, "GradientFill")));
  return GradientFillEntry != nullptr;
}

// Both variables are cleared together: a leftover entry point would pass the check in
// LoadGradientFillLibrary and be called after its library was unloaded.
void FreeGradientFillLibrary() {
  if (GradientLibrary != nullptr) FreeLibrary(GradientLibrary);
  GradientLibrary = nullptr;
  GradientFillEntry = nullptr;
}

bool GradientFillRect(const TRect& Rect, HDC DC, TColor Color1, bool Vertical, TColor Color2) {
  if (!LoadGradientFillLibrary()) return false;
  auto Vertex = [](std::int32_t X, std::int32_t Y, TColor Color) {
    const TColor C = ColorToRGB(Color);
    TRIVERTEX V{};
    V.x = X;
    V.y = Y;
    // TRIVERTEX takes 16-bit channels, so each byte moves into the high half: 0x80 becomes 0x8000
    // and 0xFF becomes 0xFF00.
    V.Red = static_cast<COLOR16>((C & 0xFF) * 256);
    V.Green = static_cast<COLOR16>(((C >> 8) & 0xFF) * 256);
    V.Blue = static_cast<COLOR16>(((C >> 16) & 0xFF) * 256);
    V.Alpha = 0;
    return V;
  };
  TRIVERTEX Vertices[2] = {Vertex(Rect.Left, Rect.Top, Color1), Vertex(Rect.Right, Rect.Bottom, Color2)};
  // The two numbers are indexes into Vertices: the upper-left corner, then the lower-right one.
  GRADIENT_RECT Gradient{0, 1};
  return GradientFillEntry(DC, Vertices, 2, &Gradient, 1, Vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H) !=
         FALSE;
}
