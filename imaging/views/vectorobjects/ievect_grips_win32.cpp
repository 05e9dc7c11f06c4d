// The grips of the selected objects, and the point handles of a polyline
// being edited.
#include <algorithm>

#include "iecanvas.h"
#include "ievect.h"

namespace {

constexpr std::uint8_t GripAlpha = 180;
constexpr std::int32_t PolylineHandleRadius = 3;

// The halves are whole pixels: a picture of 9 by 12 gives 6.
std::int32_t HalfLargerSide(const TBitmap& Picture) { return std::max(Picture.Width(), Picture.Height()) / 2; }

bool IsEmptyPicture(const TBitmap& Picture) { return Picture.Width() == 0 || Picture.Height() == 0; }

}  // namespace

// Passing null empties the picture, and DrawGrip goes back to pen and brush. GripSize then keeps
// its last value.
void TImagingVect::SetObjGripImage(const TBitmap* Value) {
  if (Value != nullptr) {
    FObjGripImage.Assign(Value);
  } else {
    FObjGripImage.SetSize(0, 0);
  }
  if (!IsEmptyPicture(FObjGripImage)) GripSize = HalfLargerSide(FObjGripImage);
}

void TImagingVect::DrawSelectionGrips(TCanvas& Canvas) {
  if (SelectedShapes().empty()) return;
  // Both surfaces draw on the same canvas: grip pictures go through Canvas, pen and brush grips
  // through Drawing.
  TIECanvas Drawing(Canvas, true, true);
  for (const std::int32_t Handle : SelectedShapes()) {
    // A handle without an object is passed over.
    if (const TVectShapeRec* Record = GetShape(Handle)) DrawShapeGrips(Canvas, Drawing, *Record);
  }
}

void TImagingVect::DrawShapeGrips(TCanvas& Canvas, TIECanvas& Drawing, const TVectShapeRec& Record) {
  const std::int32_t X1 = BitmapToClientX(Record.X1), Y1 = BitmapToClientY(Record.Y1);
  const std::int32_t X2 = BitmapToClientX(Record.X2), Y2 = BitmapToClientY(Record.Y2);
  const TRect Box{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
  // The visible area in client pixels, both edges included. Objects wholly outside it get no
  // grips.
  const TRect Area{OffsetX(), OffsetY(), OffsetX() + DestWidth() - 1, OffsetY() + DestHeight() - 1};
  if (Box.Left > Area.Right || Box.Right < Area.Left || Box.Top > Area.Bottom || Box.Bottom < Area.Top) return;
  if (!Record.HasFlag(vsfSelectable)) return;
  if (Record.Kind == vskAngle) {
    for (const TPoint& P : Record.AnglePoints) {
      // Points of an angle that haven't been placed yet carry this mark in X and have no position
      // to show.
      if (P.X != IEAngleUnplaced) DrawGrip(Canvas, Drawing, 0, BitmapToClientX(P.X), BitmapToClientY(P.Y));
    }
  } else {
    DrawGrip(Canvas, Drawing, 0, X1, Y1);
    DrawGrip(Canvas, Drawing, 0, X2, Y2);
    // Line-like objects have just their two ends. The others get the remaining corners and the
    // middles of the four sides, eight grips in all.
    if (Record.Kind != vskLine && Record.Kind != vskRuler && Record.Kind != vskLabelLine) {
      const std::int32_t MiddleX = (X1 + X2) / 2, MiddleY = (Y1 + Y2) / 2;
      DrawGrip(Canvas, Drawing, 0, X2, Y1);
      DrawGrip(Canvas, Drawing, 0, X1, Y2);
      DrawGrip(Canvas, Drawing, 0, MiddleX, Y1);
      DrawGrip(Canvas, Drawing, 0, MiddleX, Y2);
      DrawGrip(Canvas, Drawing, 0, X1, MiddleY);
      DrawGrip(Canvas, Drawing, 0, X2, MiddleY);
    }
  }
  if (MoveByCentreGrip) DrawGrip(Canvas, Drawing, 1, (Box.Left + Box.Right) / 2, (Box.Top + Box.Bottom) / 2);
}

void TImagingVect::DrawGrip(TCanvas& Canvas, TIECanvas& Drawing, std::int32_t Kind, std::int32_t X, std::int32_t Y) {
  if (!IsEmptyPicture(FObjGripImage)) {
    // Keeps GripSize in step with the picture, whatever it was set to in the meantime.
    GripSize = HalfLargerSide(FObjGripImage);
    Canvas.Draw(X - FObjGripImage.Width() / 2, Y - FObjGripImage.Height() / 2, FObjGripImage);
    return;
  }
  TIEPen& Pen = Drawing.Pen();
  Pen.SetWidth(static_cast<float>(GripPen.Width()));
  Pen.SetColor(GripPen.Color());
  Pen.SetStyle(GripPen.Style());
  Pen.SetMode(GripPen.Mode());
  // The selection's pen and brush are slightly transparent, so the object shows through its grips.
  Pen.SetAlpha(GripAlpha);
  Drawing.Brush().SetColor(GripBrush.Color());
  Drawing.Brush().SetStyle(GripBrush.Style());
  Drawing.Brush().SetAlpha(GripAlpha);
  const std::int32_t Size = GripSize;
  // The centre grip is a diamond made of four separate lines, so the brush doesn't fill it. Its
  // pen is always one pixel wide.
  if (Kind == 1) {
    Pen.SetWidth(1);
    Drawing.DrawLine(X, Y - Size, X + Size, Y);
    Drawing.DrawLine(X + Size, Y, X, Y + Size);
    Drawing.DrawLine(X, Y + Size, X - Size, Y);
    Drawing.DrawLine(X - Size, Y, X, Y - Size);
  } else if (GripShape == 0) {
    // GripSize is a half side, so a size of 4 makes a grip 8 across, centred on the point.
    Drawing.Rectangle(X - Size, Y - Size, X + Size, Y + Size);
  } else {
    Drawing.Ellipse(X - Size, Y - Size, X + Size, Y + Size);
  }
}

void TImagingVect::DrawPolylineHandles(TCanvas& Canvas) {
  // Handles appear only when exactly one object is selected and it is a polyline.
  if (SelectedShapes().size() != 1) return;
  const TVectShapeRec* Record = GetShape(SelectedShapes().front());
  if (Record == nullptr || Record->Kind != vskPolyline) return;
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(clBlack);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clRed);
  const std::int32_t R = PolylineHandleRadius;
  // These are the window positions DrawShapeKind stored when it last drew the polyline, so it has
  // to be drawn first for the handles to match. A polyline not drawn yet may have none.
  for (const TPoint& P : Record->PolyClientPoints) Canvas.Ellipse(P.X - R, P.Y - R, P.X + R, P.Y + R);
}
