// The selection model of the image view: the polygon outline, the mask it
// fills, and the operations that make, move and resize them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ielayer.h"
#include "iepi.h"
#include "ieregiongrow.h"
#include "imagingview.h"

namespace {

// Grips lie within this many client pixels of a rectangle side.
constexpr long double SideGripDistance = 3;

// Projects the point onto the segment and measures to the nearest spot on it. T is the position
// along the segment, held to 0..1, so a point past an end is measured to that end and not to the
// endless line. A side of zero length takes T as 0, which avoids the division. For P (10,5) and a
// side from (0,0) to (0,20), T is 100/400 = 0.25, the nearest spot is (0,5) and the distance 10.
long double DistanceToSide(long double PX, long double PY, long double AX, long double AY, long double BX,
                           long double BY) {
  const long double DX = BX - AX;
  const long double DY = BY - AY;
  const long double Length2 = DX * DX + DY * DY;
  long double T = Length2 == 0 ? 0 : ((PX - AX) * DX + (PY - AY) * DY) / Length2;
  T = std::clamp(T, 0.0L, 1.0L);
  return std::hypot(PX - (AX + T * DX), PY - (AY + T * DY));
}

}  // namespace

// Creates the mask at first use and fits it to the current bitmap on each call, so callers should
// come through here rather than hold FSelMask across a change of bitmap. A live selection has its
// plane resized; without one a fresh plane is allocated.
TIEMask& TImagingView::SelectionMask() {
  if (!FSelMask) FSelMask = std::make_unique<TIEMask>();
  const std::int32_t W = FCurrentBitmap->GetWidth();
  const std::int32_t H = FCurrentBitmap->GetHeight();
  if (FSelMask->Width() != W || FSelMask->Height() != H) {
    if (FSelected && FSelMask->Width() > 0)
      FSelMask->ResizePlane(W, H);
    else
      FSelMask->AllocatePlane(W, H, MaskBitsPerPixel);
  }
  return *FSelMask;
}

// Takes client or layer coordinates, depending on FSelectionBase, and gives a layer coordinate.
// The upper bound is the width itself, not width - 1, because outline points may lie on the far
// edge, which is exclusive.
std::int32_t TImagingView::ClampedLayerX(std::int32_t X) const {
  if (FSelectionBase == iesbClientArea) X = GetCurrentLayer().ClientToLayerX(X);
  return std::clamp(X, 0, FCurrentBitmap->GetWidth());
}

std::int32_t TImagingView::ClampedLayerY(std::int32_t Y) const {
  if (FSelectionBase == iesbClientArea) Y = GetCurrentLayer().ClientToLayerY(Y);
  return std::clamp(Y, 0, FCurrentBitmap->GetHeight());
}

// While this holds, the outline is ahead of the mask, and the four getters below read the
// outline's box instead. FRectMoved counts as well, since MoveSelection empties the mask when it
// moves a rectangle.
bool TImagingView::SelectionGestureInProgress() const {
  return FPolygonInProgress || FRectInProgress || FCircleInProgress || FDraggedGrip != 0 || FRectMoved;
}

std::int32_t TImagingView::GetSelectionLeft() {
  return SelectionGestureInProgress() ? FSelPolygon->BoxX1 : SelectionMask().X1();
}
std::int32_t TImagingView::GetSelectionTop() {
  return SelectionGestureInProgress() ? FSelPolygon->BoxY1 : SelectionMask().Y1();
}
// The outline's box ends one past the last column, the mask's X2 is the last column itself. Taking
// one off makes both sources agree: a BoxX2 of 20 gives 19.
std::int32_t TImagingView::GetSelectionRight() {
  return SelectionGestureInProgress() ? FSelPolygon->BoxX2 - 1 : SelectionMask().X2();
}
std::int32_t TImagingView::GetSelectionBottom() {
  return SelectionGestureInProgress() ? FSelPolygon->BoxY2 - 1 : SelectionMask().Y2();
}

void TImagingView::RemoveSelection() {
  if (FSelected) {
    // Falls before SelectionMask is called below, so a mask of the wrong size is allocated anew
    // rather than resized with its old content.
    FSelected = false;
    HidePolygon(true);
  }
  FSelPolygon->Clear();
  SelectionMask().ClearPlane();
  FPolygonInProgress = FLassoInProgress = FRectInProgress = FCircleInProgress = FRectMoved = false;
  FDraggedGrip = 0;
  FMoveState = -1;
  RestoreCursor();
  Update();
}

// Op 0 replaces the selection, Op 1 adds the rectangle as a further sub-polygon, and other values
// replace the outline but leave the mask's content in place for FinishSelection to fill over. A
// rectangle without width or height changes nothing.
void TImagingView::SelectRectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                   std::int32_t Op) {
  if (X1 == X2 || Y1 == Y2) return;
  AddRectanglePolygon(X1, Y1, X2, Y2, Op, false, false);
  if (Op == 0) SelectionMask().ClearPlane();
  FinishSelection();
  FBackBufferDirty = true;
  Invalidate();
}

// Builds only the outline; the mask is filled later by FinishSelection. The corners may come in
// any order and are sorted after the ratio and the shift, because both of those work with the
// drag's direction.
void TImagingView::AddRectanglePolygon(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                       std::int32_t Op, bool Constrain, bool KeepSizeInside) {
  if (X1 == X2 || Y1 == Y2) return;
  if (FSelectionBase == iesbClientArea) {
    const TIELayer& Layer = GetCurrentLayer();
    X1 = Layer.ClientToLayerX(X1);
    Y1 = Layer.ClientToLayerY(Y1);
    X2 = Layer.ClientToLayerX(X2);
    Y2 = Layer.ClientToLayerY(Y2);
  }
  FSelected = true;
  if (Op == 1 && FSelPolygon->Count() > 0)
    FSelPolygon->AddSeparator();
  else
    FSelPolygon->Clear();
  if (Op == 0) SelectionMask().ClearPlane();
  const std::int32_t W = FCurrentBitmap->GetWidth();
  const std::int32_t H = FCurrentBitmap->GetHeight();
  const long double Ratio = FSelectionAspectRatio;
  // With -1 the height takes the signed width, and only under Constrain: (10,20) to (40,25) gets
  // Y2 = 40 + 20 - 10 = 50, a square of 30. A positive ratio is height over width and applies
  // without Constrain too: 0.5 with X from 10 to 50 and Y1 = 20 gives Y2 = 40.
  if (Constrain && Ratio == -1) {
    Y2 = X2 + Y1 - X1;
  } else if (Ratio > 0) {
    const std::int32_t NewY2 = static_cast<std::int32_t>(std::nearbyint(Ratio * (X2 - X1))) + Y1;
    if (NewY2 >= H)
      X2 = static_cast<std::int32_t>(std::nearbyint((H - Y1 - 1 + X1 * Ratio) / Ratio));
    else if (NewY2 < 0)
      X2 = static_cast<std::int32_t>(std::nearbyint((X1 * Ratio - Y1) / Ratio));
    Y2 = NewY2;
  }
  // Shifts both edges by the same amount, so the size is kept. In a bitmap 100 wide, 90..110 moves
  // by 11 to 79..99. A box wider than the bitmap ends with a negative left edge, which the clamps
  // below then cut.
  if (KeepSizeInside) {
    const std::int32_t Lowest = std::min(X1, X2);
    if (Lowest < 0) X1 -= Lowest, X2 -= Lowest;
    const std::int32_t Top = std::min(Y1, Y2);
    if (Top < 0) Y1 -= Top, Y2 -= Top;
    const std::int32_t Right = std::max(X1, X2);
    if (Right >= W) X1 -= Right - (W - 1), X2 -= Right - (W - 1);
    const std::int32_t Bottom = std::max(Y1, Y2);
    if (Bottom >= H) Y1 -= Bottom - (H - 1), Y2 -= Bottom - (H - 1);
  }
  // The order of the points is relied on elsewhere: Points[0] must be the top left and Points[2]
  // the bottom right, since grip numbers and resizing are derived from them.
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  // The near corner stays on a real pixel while the far one may reach W or H, being exclusive. The
  // max keeps the clamp's range valid for a bitmap of zero size.
  X1 = std::clamp(X1, 0, std::max(0, W - 1));
  Y1 = std::clamp(Y1, 0, std::max(0, H - 1));
  X2 = std::clamp(X2, 0, W);
  Y2 = std::clamp(Y2, 0, H);
  FSelPolygon->Add(X1, Y1);
  FSelPolygon->Add(X2, Y1);
  FSelPolygon->Add(X2, Y2);
  FSelPolygon->Add(X1, Y2);
  ShowPolygon(true);
}

void TImagingView::AppendSelectionPoint(std::int32_t X, std::int32_t Y) {
  X = ClampedLayerX(X);
  Y = ClampedLayerY(Y);
  FSelPolygon->Add(X, Y);
  ShowPolygon(true);
  FBackBufferDirty = true;
  if (FPaintLock == 0) Invalidate();
}

// Fills the mask from the whole point list, separators included. This is the step that makes an
// outline take effect, so it has to follow once a shape is complete. An outline that covers no
// pixel leaves no selection at all.
void TImagingView::FinishSelection() {
  TIEMask& Mask = SelectionMask();
  Mask.FillPolygonList(SelectionValue, FSelPolygon->Points);
  if (Mask.IsBlank()) {
    FSelected = false;
    FSelPolygon->Clear();
  }
}

// Does nothing when the list already ends in a separator, so repeated calls don't pile them up.
void TImagingView::AddSeparator() {
  if (FSelPolygon->Count() == 0 || !TIESelectionPolygon::IsSeparator(FSelPolygon->Points.back()))
    FSelPolygon->AddSeparator();
}

// An empty outline gets none, so this call can't put a separator in front of the first
// sub-polygon.
void TImagingView::EnsureSeparator() {
  if (FSelPolygon->Count() > 0) FSelPolygon->AddSeparator();
}

void TImagingView::DropTrailingPoint() {
  if (FSelPolygon->Points.empty()) return;
  FSelPolygon->Points.pop_back();
  // Separators laid bare by the removal go too, so the list ends in a real point or is empty.
  while (!FSelPolygon->Points.empty() && TIESelectionPolygon::IsSeparator(FSelPolygon->Points.back()))
    FSelPolygon->Points.pop_back();
}

void TImagingView::UndoLastPolygon() {
  auto& Points = FSelPolygon->Points;
  const auto Separator = std::find_if(Points.rbegin(), Points.rend(), TIESelectionPolygon::IsSeparator);
  if (Separator == Points.rend()) return;
  // The base of a reverse iterator lies one past the element found, so prev leads back to the
  // separator itself, which is erased with the points after it. A B | C D becomes A B.
  Points.erase(std::prev(Separator.base()), Points.end());
  if (Points.empty()) FSelPolygon->Clear();
  Invalidate();
}

// Changes visibility only; points and mask are left alone. The null sender tells DrawSelection
// that this is no timer tick, so the ants keep their phase.
void TImagingView::ShowPolygon(bool Repaint) {
  FSelPolygon->Visible = true;
  if (Repaint) DrawSelection(nullptr, true);
}

void TImagingView::HidePolygon(bool Repaint) {
  FSelPolygon->Visible = false;
  if (Repaint && FPaintLock == 0) Invalidate();
}

// Two of the options are copied into the outline record, because drawing and grip hit testing read
// the flags there and not in FSelectionOptions.
void TImagingView::SetSelectionOptions(TIESelectionOptions Value) {
  FSelectionOptions = Value;
  FSelPolygon->Animated = (Value & SelectionOptionBit(iesoAnimated)) != 0;
  FSelPolygon->Sizeable = (Value & SelectionOptionBit(iesoSizeable)) != 0;
  Update();
}

// Zero stands for a selection of fixed size, as AddCirclePolygon shows, hence the grips are
// switched off with it and on for other values.
void TImagingView::SetSelectionAspectRatio(double Value) {
  if (Value == FSelectionAspectRatio) return;
  FSelectionAspectRatio = Value;
  if (Value != 0)
    SetSelectionOptions(FSelectionOptions | SelectionOptionBit(iesoSizeable));
  else
    SetSelectionOptions(FSelectionOptions & ~SelectionOptionBit(iesoSizeable));
}

void TImagingView::SetAntsColor1(TColor Value) { FSelPolygon->AntsColor1 = Value; }
void TImagingView::SetAntsColor2(TColor Value) { FSelPolygon->AntsColor2 = Value; }

// Modes 1 and 2 write straight into the mask and add no outline points. Other modes trace an
// outline and fill the mask from it through FinishSelection, like a drawn shape.
void TImagingView::SelectMagicWand(std::int32_t X, std::int32_t Y, bool Add) {
  if (FSelectionBase == iesbClientArea) {
    X = GetCurrentLayer().ClientToLayerX(X);
    Y = GetCurrentLayer().ClientToLayerY(Y);
  }
  const std::int32_t W = FCurrentBitmap->GetWidth();
  const std::int32_t H = FCurrentBitmap->GetHeight();
  if (X < 0 || Y < 0 || X > W || Y > H) return;
  TIEMask& Mask = SelectionMask();
  if (WandMode == 1 || WandMode == 2) {
    if (!Add) {
      FSelPolygon->Clear();
      Mask.ClearPlane();
    }
    if (WandMode == 1)
      FillSimilarRegionMask(*FCurrentBitmap, X, Y, SelectionValue, Mask, WandTolerance, WandMaxFilter);
    else
      MaskSimilarColors(*FCurrentBitmap, X, Y, SelectionValue, Mask, WandTolerance);
    FSelected = !Mask.IsBlank();
    ShowPolygon(true);
  } else {
    const std::vector<TPoint> Outline = TraceSimilarRegion(*FCurrentBitmap, X, Y, WandTolerance, WandMaxFilter);
    // When nothing was traced, the selection stays as it was, even without Add.
    if (!Outline.empty()) {
      FSelected = true;
      if (Add && FSelPolygon->Count() > 0) {
        FSelPolygon->AddSeparator();
      } else {
        FSelPolygon->Clear();
        Mask.ClearPlane();
      }
      for (const TPoint& P : Outline) FSelPolygon->Add(std::clamp(P.X, 0, W), std::clamp(P.Y, 0, H));
      if (!Add) Mask.ClearPlane();
      FinishSelection();
      ShowPolygon(true);
    }
  }
  FBackBufferDirty = true;
  Invalidate();
}

// Gives 0 where a press would move the selection and -1 elsewhere, the same values FMoveState
// uses. X and Y are client pixels whatever FSelectionBase says. The range tests must stand before
// Covers, which is asked only for pixels within the mask.
std::int32_t TImagingView::PointInSelectionState(std::int32_t X, std::int32_t Y, TShiftState Shift) {
  TIEMask& Mask = SelectionMask();
  if ((Shift & ShiftBit(ssShift)) != 0 || Mask.IsBlank() || FRectInProgress || FPolygonInProgress || FCircleInProgress)
    return -1;
  const std::int32_t LX = GetCurrentLayer().ClientToLayerX(X);
  const std::int32_t LY = GetCurrentLayer().ClientToLayerY(Y);
  const bool Inside = LX >= 0 && LY >= 0 && LX < Mask.Width() && LY < Mask.Height() && Mask.Covers(LX, LY);
  return Inside && (FSelectionOptions & SelectionOptionBit(iesoMoveable)) != 0 ? 0 : -1;
}

// Returns 0 for no grip, 1 to 4 for the corners clockwise from the top left, and 5 to 8 for left,
// right, top and bottom. ResizeSelectionByGrip depends on this numbering.
std::int32_t TImagingView::GetSelectionGripAt(std::int32_t X, std::int32_t Y, TShiftState Shift) {
  if ((Shift & ShiftBit(ssShift)) != 0) return 0;
  if (!FSelPolygon->Visible || !FSelPolygon->Sizeable || !FSelPolygon->IsRectangle() || FRectInProgress) return 0;
  const TIELayer& Layer = GetCurrentLayer();
  TPoint Client[4];
  // Compared in client pixels, so the grips are equally easy to hit at each zoom. IsRectangle
  // above vouches for the four points.
  for (std::size_t I = 0; I < 4; ++I)
    Client[I] = {Layer.LayerToClientX(FSelPolygon->Points[I].X), Layer.LayerToClientY(FSelPolygon->Points[I].Y)};
  // Corners are tried before sides, as each corner also lies on two sides and would otherwise be
  // taken for one of them.
  for (std::int32_t I = 0; I < 4; ++I) {
    if (std::abs(X - Client[I].X) <= SelectionGripSize && std::abs(Y - Client[I].Y) <= SelectionGripSize) return I + 1;
  }
  // Sides: left, right, top, bottom.
  const TPoint& TL = Client[0];
  const TPoint& BR = Client[2];
  const long double Distances[4] = {
      DistanceToSide(X, Y, TL.X, TL.Y, TL.X, BR.Y), DistanceToSide(X, Y, BR.X, TL.Y, BR.X, BR.Y),
      DistanceToSide(X, Y, TL.X, TL.Y, BR.X, TL.Y), DistanceToSide(X, Y, TL.X, BR.Y, BR.X, BR.Y)};
  for (std::int32_t I = 0; I < 4; ++I) {
    if (Distances[I] < SideGripDistance) return 5 + I;
  }
  return 0;
}

// A rectangle is moved by its outline alone and its mask is emptied, even for a move of zero, so
// FinishSelection has to refill it afterwards. Other shapes have the mask's content shifted
// directly.
std::int32_t TImagingView::MoveSelection(std::int32_t State, std::int32_t DX, std::int32_t DY, bool CutBorders) {
  TIEMask& Mask = SelectionMask();
  if (FSelPolygon->IsRectangle()) {
    FRectMoved = true;
    Mask.ClearPlane();
  } else {
    Mask.ShiftContent(DX, DY, CutBorders);
  }
  if (DX == 0 && DY == 0) return State;
  const std::int32_t W = FCurrentBitmap->GetWidth();
  const std::int32_t H = FCurrentBitmap->GetHeight();
  TIESelectionPolygon& P = *FSelPolygon;
  if (!CutBorders) {
    // The whole box stays inside: with W = 100 and a box of 30..60, a DX of 50 is cut to 40,
    // giving 70..100.
    DX = std::clamp(DX, -P.BoxX1, W - P.BoxX2);
    DY = std::clamp(DY, -P.BoxY1, H - P.BoxY2);
    if (P.BoxX1 + DX < 0 || P.BoxX2 + DX > W || P.BoxY1 + DY < 0 || P.BoxY2 + DY > H) return State;
  } else {
    // Some of the box stays inside.
    DX = std::clamp(DX, -P.BoxX2 + 1, W - 1 - P.BoxX1);
    // At least one row is left inside, as with the columns above: for W = 100 and a box of 30..60,
    // a DX of 200 becomes 69, and the box 99..129 is then cut to 99..100. Points are clamped as
    // well, so moving back does not restore the cut part.
    DY = std::clamp(DY, -P.BoxY2 + 1, H - 1 - P.BoxY1);
  }
  P.BoxX1 = std::clamp(P.BoxX1 + DX, 0, W);
  P.BoxY1 = std::clamp(P.BoxY1 + DY, 0, H);
  P.BoxX2 = std::clamp(P.BoxX2 + DX, 0, W);
  P.BoxY2 = std::clamp(P.BoxY2 + DY, 0, H);
  for (TPoint& Point : P.Points) {
    // Separators are markers, not positions; shifting one would turn it into a point and join two
    // sub-polygons.
    if (TIESelectionPolygon::IsSeparator(Point)) continue;
    Point.X = std::clamp(Point.X + DX, 0, W);
    Point.Y = std::clamp(Point.Y + DY, 0, H);
  }
  Invalidate();
  return State;
}

void TImagingView::MoveSelectionBy(std::int32_t DX, std::int32_t DY) {
  MoveSelection(0, DX, DY, (FSelectionOptions & SelectionOptionBit(iesoCutBorders)) != 0);
  FinishSelection();
  // Cleared after the refill, so the getters go back to reading the mask.
  FRectMoved = false;
}

// Rebuilds the ellipse as a polygon around the point where the button went down. The mask is not
// filled here; the caller does that when the drag ends.
void TImagingView::AddCirclePolygon(std::int32_t X, std::int32_t Y, TShiftState Shift) {
  // Comes first because scrolling shifts FDownClamped, which is read next as the centre.
  AutoScrollWhileDragging();
  std::int32_t CX = FDownClamped.X;
  std::int32_t CY = FDownClamped.Y;
  // Fixed size: the ellipse is centred on the pointer. Half the zoomed size is the client radius,
  // so a width of 100 at zoom 2 gives 100 client pixels.
  if (FSelectionAspectRatio == 0) {
    CX = X;
    CY = Y;
    X = CX +
        static_cast<std::int32_t>(std::nearbyint(FixedSelectionWidth * static_cast<long double>(FZoomFactorX))) / 2;
    Y = CY +
        static_cast<std::int32_t>(std::nearbyint(FixedSelectionHeight * static_cast<long double>(FZoomFactorY))) / 2;
  }
  if ((Shift & ShiftBit(ssShift)) != 0 && ShiftAddsSelection) {
    if (FSelPolygon->Count() > FDownPointCount) UndoLastPolygon();
    EnsureSeparator();
  } else {
    FSelPolygon->Clear();
  }
  long double RX = std::abs(X - CX);
  long double RY = std::abs(Y - CY);
  const bool Constrain = (Shift & ShiftBit(ssAlt)) != 0 || ForceConstrain;
  if (Constrain && FSelectionAspectRatio == -1) {
    RX = RY = std::max(RX, RY);
  } else if (FSelectionAspectRatio > 0) {
    RX = std::max(RX, RY);
    RY = std::nearbyint(RX * static_cast<long double>(FSelectionAspectRatio));
  }
  const auto BX = static_cast<std::int32_t>(RX * static_cast<long double>(FInverseFactorX));
  const auto BY = static_cast<std::int32_t>(RY * static_cast<long double>(FInverseFactorY));
  const TIELayer& Layer = GetCurrentLayer();
  const long double LCX = Layer.ClientToLayerX(CX);
  const long double LCY = Layer.ClientToLayerY(CY);
  // About one point for each pixel of the smaller radius's circumference, and at least 50: a
  // radius of 20 gives 125 points, a radius of 5 would give 31 and gets 50.
  const std::int32_t N = std::max<std::int32_t>(50, static_cast<std::int32_t>(std::min(BX, BY) * 2 * Pi));
  const std::int32_t W = FCurrentBitmap->GetWidth();
  const std::int32_t H = FCurrentBitmap->GetHeight();
  for (std::int32_t K = 0; K < N; ++K) {
    const long double Angle = 2 * Pi * K / N;
    const auto PX = static_cast<std::int32_t>(std::nearbyint(LCX + std::cos(Angle) * BX));
    const auto PY = static_cast<std::int32_t>(std::nearbyint(LCY + std::sin(Angle) * BY));
    FSelPolygon->Add(std::clamp(PX, 0, W), std::clamp(PY, 0, H));
  }
  FSelected = true;
  Invalidate();
  FireSelectionEvent(OnSelectionChanging);
}

// Scrolls by as much as the cursor lies outside the view, then repeats with the cursor taken back
// by the distance moved. With a view of 0..499 and the cursor at 530, DX is 31 and the cursor
// counts as 499 afterwards, which ends the loop. The real cursor is not moved.
bool TImagingView::AutoScrollWhileDragging() {
  POINT Cursor{};
  if (!HandleAllocated() || !GetCursorPos(&Cursor)) return false;
  ::ScreenToClient(Handle(), &Cursor);
  bool Scrolled = false;
  for (;;) {
    std::int32_t DX = 0;
    std::int32_t DY = 0;
    if (Cursor.x < FOffsetX) DX = Cursor.x - FOffsetX;
    if (Cursor.x > FOffsetX + FExtentX - 1) DX = Cursor.x - (FOffsetX + FExtentX - 1);
    if (Cursor.y < FOffsetY) DY = Cursor.y - FOffsetY;
    if (Cursor.y > FOffsetY + FExtentY - 1) DY = Cursor.y - (FOffsetY + FExtentY - 1);
    if (DX == 0 && DY == 0) break;
    const std::int32_t OldX = FOriginX;
    const std::int32_t OldY = FOriginY;
    SetScrollOrigin(FOriginX + DX, FOriginY + DY);
    // The real movement is measured, since the origin may stop at its limit. No movement at all
    // must end the loop, or it would run forever with the cursor outside.
    const std::int32_t MovedX = FOriginX - OldX;
    const std::int32_t MovedY = FOriginY - OldY;
    if (MovedX == 0 && MovedY == 0) break;
    Scrolled = true;
    // The start point is kept in client pixels, so it goes against the scroll to stay on the same
    // spot of the image.
    FDownClamped.X -= MovedX;
    FDownClamped.Y -= MovedY;
    OffsetSelectionCoords(MovedX, MovedY);
    Cursor.x -= MovedX;
    Cursor.y -= MovedY;
  }
  return Scrolled;
}

void TImagingView::OffsetSelectionCoords(std::int32_t DX, std::int32_t DY) {
  FRubberPoint.X -= DX;
  FRubberPoint.Y -= DY;
  FPrevRaw.X -= DX;
  FPrevRaw.Y -= DY;
  FPrevClamped.X -= DX;
  FPrevClamped.Y -= DY;
}

// Returns the grip to go on with, which the caller has to keep: it changes when edges cross or
// when a side is treated as a corner. The mask is not refilled here.
std::int32_t TImagingView::ResizeSelectionByGrip(std::int32_t Grip, std::int32_t X, std::int32_t Y, bool Constrain) {
  if (!FSelPolygon->IsRectangle()) return Grip;
  if (FSelectionBase == iesbClientArea) {
    X = GetCurrentLayer().ClientToLayerX(X);
    Y = GetCurrentLayer().ClientToLayerY(Y);
  }
  const std::int32_t W = FCurrentBitmap->GetWidth();
  const std::int32_t H = FCurrentBitmap->GetHeight();
  const TRect& Start = FGripStartBox;
  long double K = 0;  // width / height
  if (Constrain) {
    if (FSelectionAspectRatio > 0) {
      K = 1 / static_cast<long double>(FSelectionAspectRatio);
    } else {
      const std::int32_t StartHeight = Start.Bottom - Start.Top + 1;
      if (StartHeight == 0) return Grip;
      // Taken from the box at the start of the drag, so rounding doesn't add up from step to step.
      // Both ends count: 0..99 by 0..49 gives 100 / 50 = 2.
      K = static_cast<long double>(Start.Right - Start.Left + 1) / StartHeight;
    }
    // A side moves one edge only and can't keep the ratio, so left and top act as the top left
    // corner, right and bottom as the bottom right.
    if (Grip == 5 || Grip == 7) Grip = 1;
    if (Grip == 6 || Grip == 8) Grip = 3;
  }
  const bool MovesLeft = Grip == 1 || Grip == 4 || Grip == 5;
  const bool MovesRight = Grip == 2 || Grip == 3 || Grip == 6;
  const bool MovesTop = Grip == 1 || Grip == 2 || Grip == 7;
  const bool MovesBottom = Grip == 3 || Grip == 4 || Grip == 8;
  // The far edges are exclusive: a pointer on column 20 must give X2 = 21 for that column to be
  // included.
  if (MovesRight) ++X;
  if (MovesBottom) ++Y;
  if (Constrain && K > 0) {
    // The corner opposite the grip stays; the height follows the width.
    const std::int32_t AnchorX = MovesLeft ? Start.Right : Start.Left;
    const std::int32_t AnchorY = MovesTop ? Start.Bottom : Start.Top;
    // Draws X towards the anchor until the height fits. With K = 2, the anchor at (10,10), H = 29
    // and X = 60, Y starts at 35; X falls to 48, where the height is 19 and Y is 29. Reaching
    // AnchorX ends the loop at the latest.
    for (;;) {
      const auto Height = static_cast<std::int32_t>(std::nearbyint(std::abs(X - AnchorX) / K));
      Y = MovesTop ? AnchorY - Height : AnchorY + Height;
      if ((Y >= 0 && Y <= H) || X == AnchorX) break;
      X += X > AnchorX ? -1 : 1;
    }
  }
  std::int32_t X1 = FSelPolygon->Points[0].X;
  std::int32_t Y1 = FSelPolygon->Points[0].Y;
  std::int32_t X2 = FSelPolygon->Points[2].X;
  std::int32_t Y2 = FSelPolygon->Points[2].Y;
  // An edge dropped exactly on its opposite is put one pixel beside it, which keeps the box from
  // collapsing at this step.
  if (MovesLeft) X1 = X == X2 ? X2 - 1 : X;
  if (MovesRight) X2 = X == X1 ? X1 + 1 : X;
  if (MovesTop) Y1 = Y == Y2 ? Y2 - 1 : Y;
  if (MovesBottom) Y2 = Y == Y1 ? Y1 + 1 : Y;
  // Crossed edges: the drag goes on with the mirrored grip.
  static constexpr std::int32_t MirrorX[9] = {0, 2, 1, 4, 3, 6, 5, 7, 8};
  static constexpr std::int32_t MirrorY[9] = {0, 4, 3, 2, 1, 5, 6, 8, 7};
  // Read before the swaps, which wipe out the sign of a crossing. Pulling the top right grip (2)
  // past the left edge goes on as top left (1); crossing both ways turns 1 into 2 and then 3.
  if (X1 > X2) Grip = MirrorX[Grip];
  if (Y1 > Y2) Grip = MirrorY[Grip];
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (Constrain && K > 0) {
    // Fitted into the bitmap, the ratio kept.
    if (X2 > W) {
      X2 = W;
      Y2 = Y1 + static_cast<std::int32_t>(std::nearbyint((X2 - X1) / K));
    }
    if (Y2 > H) {
      Y2 = H;
      X2 = X1 + static_cast<std::int32_t>(std::nearbyint((Y2 - Y1) * K));
    }
  }
  X1 = std::clamp(X1, 0, W);
  Y1 = std::clamp(Y1, 0, H);
  X2 = std::clamp(X2, 0, W);
  Y2 = std::clamp(Y2, 0, H);
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  FSelPolygon->Clear();
  FSelPolygon->Add(X1, Y1);
  FSelPolygon->Add(X2, Y1);
  FSelPolygon->Add(X2, Y2);
  FSelPolygon->Add(X1, Y2);
  ShowPolygon(true);
  return Grip;
}
