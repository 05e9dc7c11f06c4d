// The grips of the current layer: where they are, which one a point is on,
// and how they are drawn.
#include <cmath>

#include "iecanvas.h"
#include "ielayer.h"
#include "imagingview.h"

namespace {

// S is half the side: P at (100, 50) with S = 4 gives 96, 46, 104, 54, a square centred on P.
TRect GripAround(TPoint P, std::int32_t S) { return TRect{P.X - S, P.Y - S, P.X + S, P.Y + S}; }

TPoint Midpoint(TPoint A, TPoint B) { return TPoint{(A.X + B.X) / 2, (A.Y + B.Y) / 2}; }

}  // namespace

// The order of Rects is a contract: 0 to 3 are the corners clockwise from the top left, then come
// left, right, top, bottom and the pivot. GetLayerGripAt turns these indices into TIEGrip values,
// so reordering them changes which grip is reported.
void TImagingView::GetLayerGripRects(const TIELayer& Layer, TRect (&Rects)[9]) const {
  const std::int32_t S = FLayerGripSize;
  TPoint C[4];
  // Once turned, the layer's corners no longer coincide with those of its upright DrawnRect.
  if (Layer.RotationAngle != 0) {
    for (std::int32_t I = 0; I < 4; ++I) C[I] = Layer.Corners[I];
  } else {
    const TRect& R = Layer.DrawnRect;
    C[0] = TPoint{R.Left, R.Top};
    C[1] = TPoint{R.Right, R.Top};
    C[2] = TPoint{R.Right, R.Bottom};
    C[3] = TPoint{R.Left, R.Bottom};
  }
  for (std::int32_t I = 0; I < 4; ++I) Rects[I] = GripAround(C[I], S);
  Rects[4] = GripAround(Midpoint(C[0], C[3]), S);
  Rects[5] = GripAround(Midpoint(C[1], C[2]), S);
  Rects[6] = GripAround(Midpoint(C[0], C[1]), S);
  Rects[7] = GripAround(Midpoint(C[2], C[3]), S);
  const TIEBitmap& Bitmap = *Layer.LayerBitmap;
  // The pivot is a fraction of the bitmap's size: width 200 and PivotX 0.5 give layer column 100,
  // which is then mapped to the window. Taking S off yields the left edge of the grip, not its
  // centre.
  const std::int32_t PX = Layer.LayerToClientX(static_cast<std::int32_t>(
                              std::nearbyint(Bitmap.GetWidth() * static_cast<long double>(Layer.PivotX)))) -
                          S;
  const std::int32_t PY = Layer.LayerToClientY(static_cast<std::int32_t>(
                              std::nearbyint(Bitmap.GetHeight() * static_cast<long double>(Layer.PivotY)))) -
                          S;
  Rects[8] = TRect{PX, PY, PX + 2 * S, PY + 2 * S};
}

TIEGrip TImagingView::GetLayerGripAt(std::int32_t X, std::int32_t Y) const {
  TRect Rects[9];
  GetLayerGripRects(GetCurrentLayer(), Rects);
  // Where grips overlap, as on a very small layer, the lowest index wins: corners before sides,
  // and the pivot last.
  for (std::int32_t I = 0; I < 9; ++I) {
    const TRect& R = Rects[I];
    if (X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom) return static_cast<TIEGrip>(I + 1);
  }
  return ieNone;
}

void TImagingView::SetUpGripCanvas(TIECanvas& Canvas) const {
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Pen().SetColor(FLayerGripPenColor);
  Canvas.Pen().SetWidth(1);
  Canvas.Brush().SetStyle(FLayerGripBrushStyle);
  Canvas.Brush().SetColor(FLayerGripBrushColor);
}

void TImagingView::DrawLayerGrips(TIEBitmap& Bitmap, TIELayer& Layer) {
  TRect Rects[9];
  GetLayerGripRects(Layer, Rects);
  // A handler replaces the built-in drawing altogether and gets all nine rectangles, the pivot's
  // included. The built-in path draws only the first eight; DrawLayerRotationHandle draws the
  // ninth.
  if (OnDrawLayerGrip) {
    for (std::int32_t I = 0; I < 9; ++I) OnDrawLayerGrip(this, Bitmap, Layer, I, Rects[I]);
    return;
  }
  {
    TIECanvas Canvas(Bitmap.AsTBitmap()->Canvas());
    SetUpGripCanvas(Canvas);
    for (std::int32_t I = 0; I < 8; ++I) {
      if (FLayerGripShape == 0) {
        Canvas.RectangleRect(Rects[I]);
      } else {
        Canvas.EllipseRect(Rects[I]);
      }
    }
  }
  // GDI may batch its calls, so they are flushed, after Canvas has gone out of scope, before
  // anything reads the bitmap's pixels directly.
  GdiFlush();
}

void TImagingView::DrawLayerRotationHandle(TIEBitmap& Bitmap, TIELayer& Layer) {
  TRect Rects[9];
  GetLayerGripRects(Layer, Rects);
  {
    TIECanvas Canvas(Bitmap.AsTBitmap()->Canvas());
    SetUpGripCanvas(Canvas);
    Canvas.EllipseRect(Rects[8]);
  }
  GdiFlush();
}
