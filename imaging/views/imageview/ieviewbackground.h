// The background styles that fill the area around and under an image in a
// view, the wallpaper drawn over them, and the gradient through the system's
// gradient fill.
#pragma once

#include <windows.h>

#include <cstdint>

#include "component.h"
#include "graphics.h"

enum TIEBackgroundStyle : std::uint8_t {
  iebsSolid,
  iebsHorizontal,
  iebsVertical,
  iebsFDiagonal,
  iebsBDiagonal,
  iebsCross,
  iebsDiagCross,
  iebsChessboard,
  iebsDiagonals,
  iebsCropped,
  iebsCropShadow,
  iebsGradient,
  iebsSoftShadow,
  iebsPhotoLike
};

enum TIEWallPaperStyle : std::uint8_t { iewoNormal, iewoStretch, iewoTile };

// The component state flag of a view being designed; no form of this
// program designs views, but the styles keep their design-time variants.
constexpr TComponentState IEDesigning = 0x80;

struct TIEViewBackground {
  TIEBackgroundStyle Style = iebsSolid;
  TColor Background = clBtnFace;
  TColor GradientEndColor = 0xFF0000;
  TBrushStyle ChessboardBrushStyle = bsSolid;
  std::int32_t ChessboardSize = 16;
  TIEWallPaperStyle WallPaperStyle = iewoNormal;
  // Nil or empty: none.
  const TBitmap* WallPaper = nullptr;
};

// Paints the style into Area of Canvas with the image at ImageRect (left,
// top, right, bottom). Bitmap is the 24-bit framework bitmap behind Canvas,
// or nil (then neither the direct chessboard nor the soft shadow).
void PaintViewBackground(TComponentState State, TCanvas& Canvas, TBitmap* Bitmap, const TIEViewBackground& Settings,
                         const TRect& ImageRect, const TRect& Area);

// Loads the gradient library on first use; false (and another try next
// time) when it or its entry point cannot be had.
bool LoadGradientFillLibrary();
// Releases the library when it was loaded.
void FreeGradientFillLibrary();
// Fills Rect from Color1 at its top-left to Color2 at its bottom-right,
// vertically or horizontally; false without the library.
bool GradientFillRect(const TRect& Rect, HDC DC, TColor Color1, bool Vertical, TColor Color2);
