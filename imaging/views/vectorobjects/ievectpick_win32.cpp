// Picking vector objects under the mouse: the nearest visible object, the
// grips of the selected ones, the vertices and segments of a selected
// polyline, and the selection that a click makes.
#include <cmath>
#include <cstdlib>

#include "iegeometry.h"
#include "ievect.h"

namespace {

// The largest distance the search starts from.
constexpr double NothingNear = 2147483647.0;

}  // namespace

double TImagingVect::ShapeDistance(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y) const {
  return VectShapeDistance(Record, X, Y, PickClearBoxInside);
}

// X and Y are bitmap pixels. Distance is an answer of its own: it stays 2147483647 when no object
// qualifies, and holds the nearest object's distance even when that object is beyond the tolerance
// and the result is IEVectAllObjects.
std::int32_t TImagingVect::FindShapeAt(std::int32_t X, std::int32_t Y, bool SelectableOnly, double& Distance) {
  const TRect Visible = VisibleSource();  // left, top, width, height
  // Visible.Right is a width here, so the last visible column is Left + width - 1: 100 with a
  // width of 50 gives 149.
  const std::int32_t Right = Visible.Left + Visible.Right - 1;
  const std::int32_t Bottom = Visible.Top + Visible.Bottom - 1;
  std::int32_t Found = IEVectAllObjects;
  Distance = NothingNear;
  const std::vector<std::int32_t>& Order = ZOrder();
  // Topmost first: a lower object must be strictly nearer to win.
  for (auto It = Order.rbegin(); It != Order.rend(); ++It) {
    const TVectShapeRec& Record = *GetShape(*It);
    if (!Record.HasFlag(vsfVisible) || (SelectableOnly && !Record.HasFlag(vsfSelectable))) continue;
    if (!BoxesOverlap(Record.X1, Record.Y1, Record.X2, Record.Y2, Visible.Left, Visible.Top, Right, Bottom)) continue;
    const double D = ShapeDistance(Record, X, Y);
    // An object of no kind draws nothing: it is never under the mouse.
    if (D >= 0 && D < Distance) {
      Distance = D;
      Found = *It;
    }
  }
  // The tolerance is divided by the zoom because Distance is in bitmap pixels: 6 at a factor of 2
  // allows 3 bitmap pixels. A negative tolerance takes the nearest object however far it is.
  if (PickTolerance >= 0 && Distance > PickTolerance / static_cast<long double>(ZoomFactorX())) return IEVectAllObjects;
  return Found;
}

std::int32_t TImagingVect::ShapeAtClient(std::int32_t X, std::int32_t Y, double& Distance) {
  return FindShapeAt(ClientToBitmapX(X), ClientToBitmapY(Y), false, Distance);
}

bool TImagingVect::PointOnGrip(std::int32_t GripX, std::int32_t GripY, std::int32_t X, std::int32_t Y) const {
  return std::abs(X - GripX) <= GripSize && std::abs(Y - GripY) <= GripSize;
}

// Selected objects are tried in the order they were selected, and the first with a grip here
// answers. Within one object a later block may replace what an earlier one found, so their order
// decides overlapping grips.
TVectGrip TImagingVect::GripAt(std::int32_t X, std::int32_t Y) {
  for (const std::int32_t hobj : SelectedShapes()) {
    const TVectShapeRec& Record = *GetShape(hobj);
    const std::int32_t X1 = BitmapToClientX(Record.X1);
    const std::int32_t Y1 = BitmapToClientY(Record.Y1);
    const std::int32_t X2 = BitmapToClientX(Record.X2);
    const std::int32_t Y2 = BitmapToClientY(Record.Y2);
    if (!BoxesOverlap(X1, Y1, X2, Y2, OffsetX(), OffsetY(), OffsetX() + ExtentX() - 1, OffsetY() + ExtentY() - 1))
      continue;
    // Half the difference is added to corner 1, which also works for corners in reverse order: 10
    // and 21 give 15, 21 and 10 give 16.
    const std::int32_t MidX = X1 + (X2 - X1) / 2;
    const std::int32_t MidY = Y1 + (Y2 - Y1) / 2;
    TVectGrip Grip = vgNone;
    if (PointOnGrip(X1, Y1, X, Y)) {
      Grip = vgCorner1;
    } else if (PointOnGrip(X2, Y2, X, Y)) {
      Grip = vgCorner2;
    } else if (!MoveByCentreGrip) {
      if (ShapeDistance(Record, ClientToBitmapX(X), ClientToBitmapY(Y)) < 1) Grip = vgMove;
    } else if (PointOnGrip(MidX, MidY, X, Y)) {
      Grip = vgMove;
    }
    if (!IsLineLikeKind(Record.Kind)) {
      // The order must be that of the TVectGrip values from vgTopRight on, as the index is added
      // to that value. A hit here replaces a corner or move found above.
      const TPoint SideGrips[] = {{X2, Y1}, {X1, Y2}, {X1, MidY}, {X2, MidY}, {MidX, Y1}, {MidX, Y2}};
      for (std::int32_t I = 0; I < 6; ++I) {
        if (PointOnGrip(SideGrips[I].X, SideGrips[I].Y, X, Y)) {
          Grip = static_cast<TVectGrip>(vgTopRight + I);
          break;
        }
      }
    }
    // For an angle a hit found above only means a move, unless the mouse is on one of its set
    // points, which then gives that point's grip.
    if (Record.Kind == vskAngle && Grip != vgNone) {
      Grip = vgMove;
      for (std::int32_t I = 0; I < CountSetAnglePoints(Record.AnglePoints); ++I) {
        const TPoint& P = Record.AnglePoints[I];
        if (PointOnGrip(BitmapToClientX(P.X), BitmapToClientY(P.Y), X, Y)) {
          Grip = static_cast<TVectGrip>(vgAnglePoint1 + I);
          break;
        }
      }
    }
    if (Record.Kind == vskLabelLine) {
      const TRect& Label = Record.LabelBounds;
      if (PointInRectAnyOrder(X, Y, BitmapToClientX(Label.Left), BitmapToClientY(Label.Top),
                              BitmapToClientX(Label.Right), BitmapToClientY(Label.Bottom)))
        Grip = vgCorner2;
    }
    // An object that is not sizeable still answers, but whatever grip was hit only moves it.
    if (Grip != vgNone && !Record.HasFlag(vsfSizeable)) Grip = vgMove;
    if (Grip != vgNone) return Grip;
  }
  return vgNone;
}

void TImagingVect::ClickSelect(TShiftState Shift, std::int32_t X, std::int32_t Y, bool AtPress) {
  double Distance = 0;
  const std::int32_t Found = FindShapeAt(ClientToBitmapX(X), ClientToBitmapY(Y), true, Distance);
  const bool Adding = (Shift & ShiftBit(ssShift)) != 0;
  auto DeselectOthers = [&] {
    // The loop runs over a copy, so that a change of the selection during the calls cannot upset
    // the walk.
    for (const std::int32_t hobj : std::vector<std::int32_t>(SelectedShapes())) DoUserDeselectObject(hobj);
    DeselectAllAndUpdate();
  };
  if (Found == IEVectAllObjects) {
    if (!Adding) DeselectOthers();
    return;
  }
  const bool WasSelected = IsShapeSelected(Found);
  // A press on an object already selected changes nothing yet and only sets the flag, so a
  // selection of several survives the press.
  if (WasSelected && SelectOnMouseDown && AtPress) {
    FMouse.SelectionDeferred = true;
    return;
  }
  if (!WasSelected) {
    if (!Adding) DeselectOthers();
    SelectShapeNotify(Found);
    DoUserSelectObject(Found);
  } else if (Adding) {
    DoUserDeselectObject(Found);
    DeselectShape(Found);
  } else {
    // A plain click on a selected object leaves it alone in the selection. It is taken out and put
    // back below, but only the others are reported as deselected by the user.
    for (const std::int32_t hobj : std::vector<std::int32_t>(SelectedShapes()))
      if (hobj != Found) DoUserDeselectObject(hobj);
    DeselectAll();
    SelectShapeNotify(Found);
  }
}

const TVectShapeRec* TImagingVect::EditedPolyline() const {
  if (SelectedShapes().size() != 1) return nullptr;
  const TVectShapeRec* Record = GetShape(SelectedShapes().front());
  // Window points drawn before the points last changed name points that may
  // be gone: until it is drawn again, the polyline is not hit.
  if (Record->Kind != vskPolyline || Record->PolyClientPoints.size() != Record->PolyPoints.size()) return nullptr;
  return Record;
}

std::int32_t TImagingVect::PolyVertexAt(std::int32_t X, std::int32_t Y) {
  const TVectShapeRec* Record = EditedPolyline();
  if (Record == nullptr) return -1;
  const std::vector<TPoint>& Points = Record->PolyClientPoints;
  for (std::size_t I = 0; I < Points.size(); ++I) {
    if (std::abs(Points[I].X - X) <= 3 && std::abs(Points[I].Y - Y) <= 3) return static_cast<std::int32_t>(I);
  }
  return -1;
}

std::int32_t TImagingVect::PolySegmentAt(std::int32_t X, std::int32_t Y) {
  const TVectShapeRec* Record = EditedPolyline();
  if (Record == nullptr) return -1;
  const std::vector<TPoint>& Points = Record->PolyClientPoints;
  const auto Count = static_cast<std::int32_t>(Points.size());
  // A closed polygon's last segment runs from the last point back to the first.
  const std::int32_t Segments = Record->PolyClosed ? Count : Count - 1;
  for (std::int32_t I = 0; I < Segments; ++I) {
    const TPoint& A = Points[I];
    // With 4 points in a closed polygon, I = 3 joins point 3 to point (3 + 1) % 4 = 0. An open one
    // stops at I = 2.
    const TPoint& B = Points[(I + 1) % Count];
    if (PointToSegmentDistance(X, Y, A.X, A.Y, B.X, B.Y) < 1.5) return I;
  }
  return -1;
}
