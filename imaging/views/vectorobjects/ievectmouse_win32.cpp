// The vector view's mouse and its messages: a press picks, selects or grabs
// a grip, a drag moves and resizes the selection, drags a polyline vertex or
// stretches a rubber band that selects, and the release ends each of these.
// Creating objects is handed to ievectcreate_win32.cpp.
#include <algorithm>
#include <cmath>

#include "ieedit.h"
#include "iegeometry.h"
#include "iesaturatingmath.h"
#include "ietextc.h"
#include "ievect.h"
#include "ieviewcursors.h"

namespace {

constexpr TCursor DeleteVertexCursor = 1792;

// Opposite sides, and opposite corners, resize along the same line and so share a cursor. Grips
// without a case of their own, the points of an angle among them, take the default.
TCursor GripCursor(TVectGrip Grip) {
  switch (Grip) {
    case vgCorner1:
    case vgCorner2: return ViewCornerCursor;
    case vgMove: return ViewMoveCursor;
    case vgLeftSide:
    case vgRightSide: return ViewHorizontalSideCursor;
    case vgTopSide:
    case vgBottomSide: return ViewVerticalSideCursor;
    default: return ViewOtherCornerCursor;
  }
}

}  // namespace

// Window pixels in and out. With an offset of 10 and an extent of 100, X is held to 10..109. The
// inner max keeps the upper limit from falling below the lower one when the extent is 0, which
// std::clamp does not allow.
TPoint TImagingVect::ClampToImage(std::int32_t X, std::int32_t Y) const {
  return {std::clamp(X, OffsetX(), std::max(OffsetX(), OffsetX() + ExtentX() - 1)),
          std::clamp(Y, OffsetY(), std::max(OffsetY(), OffsetY() + ExtentY() - 1))};
}

// Returns the movement in bitmap pixels since the last call, as the difference of two totals
// measured from the press, so that rounding errors do not pile up over a long drag. At zoom 4, a
// mouse 12 and then 20 window pixels from the press gives totals 3 and 5, thus steps 3 and 2. Each
// call stores its total, so call it once per mouse move.
TPoint TImagingVect::DragStep(const TPoint& Mouse) {
  const TPoint Total{RoundToInt32((Mouse.X - FMouse.Press.X) / static_cast<long double>(ZoomFactorX())),
                     RoundToInt32((Mouse.Y - FMouse.Press.Y) / static_cast<long double>(ZoomFactorY()))};
  const TPoint Step{Total.X - FMouse.Applied.X, Total.Y - FMouse.Applied.Y};
  FMouse.Applied = Total;
  return Step;
}

// Call this before the first write to an object. MouseDown clears UndoTaken, so one press takes
// one snapshot however many objects and moves follow, and ReleaseSelection reads Changed to decide
// whether to report a change.
void TImagingVect::BeforeObjectsChange() {
  // The snapshot waits for the first change, so that a press that changes
  // nothing does not push an older snapshot out of the list.
  if (!FMouse.UndoTaken) SaveShapesUndo();
  FMouse.UndoTaken = true;
  FMouse.Changed = true;
}

// This and the two functions below do nothing for a handle without an object. They take no undo
// snapshot; that is left to the caller.
void TImagingVect::OffsetShape(std::int32_t hobj, std::int32_t DX, std::int32_t DY) {
  if (TVectShapeRec* Record = GetShape(hobj)) OffsetVectShape(*Record, DX, DY);
}

void TImagingVect::ResizeShapeByGrip(std::int32_t hobj, TVectGrip Grip, bool KeepAspect, std::int32_t DX,
                                     std::int32_t DY) {
  if (TVectShapeRec* Record = GetShape(hobj)) ResizeVectShapeByGrip(*Record, Grip, KeepAspect, DX, DY);
}

void TImagingVect::AddPolylinePoint(std::int32_t hobj, std::int32_t X, std::int32_t Y) {
  if (TVectShapeRec* Record = GetShape(hobj)) AddVectPolylinePoint(*Record, X, Y);
}

// Abandons whatever the mouse was doing, including a polyline or angle half built by clicks and a
// text being edited. The button state and the press point are left as they are.
void TImagingVect::ResetMouseState() {
  FMeasureBand.reset();
  FMouse.Creating = vskNone;
  FMouse.MeasuringLength = false;
  FMouse.Building = -1;
  FMouse.RubberShown = false;
  FMouse.Grip = vgNone;
  FMouse.HeldVertex = -1;
  FMouse.FoundSegment = -1;
  FMouse.Hovered = -1;
  StopTextEdit();
}

void TImagingVect::SetMouseInteract(TIEMouseInteract Value) {
  TImagingView::SetMouseInteract(Value);
  // The view's own modes and the object modes exclude each other, but for measuring.
  if (MouseInteract() != 0)
    VectInteract &= VectInteractBit(viMeasureArea) | VectInteractBit(viMeasurePerimeter) | VectInteractBit(viDragOnly);
  // Anything half done belonged to the mode before, so it is dropped even when the new value is 0.
  ResetMouseState();
}

// Moving the press point makes DragStep count the scroll as mouse movement. With the press at 100
// and the mouse resting at 150, a DX of 10 moves the press to 90, and the distance grows from 50
// to 60. Applied needs no change, being a distance in bitmap pixels.
void TImagingVect::OffsetSelectionCoords(std::int32_t DX, std::int32_t DY) {
  TImagingView::OffsetSelectionCoords(DX, DY);
  // The view scrolled under a drag: the window points follow the bitmap.
  FMouse.Press.X -= DX;
  FMouse.Press.Y -= DY;
  FMouse.Current.X -= DX;
  FMouse.Current.Y -= DY;
}

void TImagingVect::Dispatch(TMessage& Message) {
  // The base class handles the message first, so a result set below replaces its own.
  TImagingView::Dispatch(Message);
  switch (Message.Msg) {
    // Without this answer a dialog would use the arrow keys to move the focus instead of passing
    // them on.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; break;
    case WM_SIZE:
      ResetMouseState();
      Update();
      break;
    case WM_SETFOCUS:
      // While a text is edited in place, the keys belong to its editor.
      if (const TVectShapeRec* Edited = EditedShape()) {
        TWinControl* Editor = Edited->Kind == vskMemo ? static_cast<TWinControl*>(FMemoEditor.get())
                                                      : static_cast<TWinControl*>(FTextEditor.get());
        if (Editor != nullptr && Editor->Visible() && Editor->CanFocus()) Editor->SetFocus();
      }
      Invalidate();
      break;
    case WM_KILLFOCUS: Invalidate(); break;
    case WM_KEYDOWN:
      // Keys go to a custom part only when its object is the whole selection.
      if (SelectedShapes().size() == 1) {
        if (TVectCustomPart* Part = CustomPartOf(SelectedShapes().front()))
          Part->KeyDown(static_cast<std::uint16_t>(Message.WParam), KeyboardShiftState());
      }
      break;
    default: break;
  }
}

// Clears what the last press left, then lets the first active mode in the chain below take the
// press. The order of the branches decides which mode wins when several are on.
void TImagingVect::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TImagingView::MouseDown(Button, Shift, X, Y);
  FMouse.DoubleClick = HasShift(Shift, ssDouble);
  TPoint Point = ClampToImage(X, Y);
  // Cleared ahead of the early return, so a press of any button allows a new undo snapshot.
  FMouse.UndoTaken = false;
  if (Button != mbLeft || HasNoImage()) return;
  FMouse.LeftDown = true;
  StopTextEdit();
  FMouse.FoundSegment = -1;
  FMouse.HeldVertex = -1;
  FMouse.Grip = vgNone;
  FMouse.SelectionDeferred = false;
  FMouse.Changed = false;
  // A creation by clicks goes on; any other ended with its release.
  if (FMouse.Building < 0) FMouse.Creating = vskNone;
  FMouse.MeasuringLength = false;
  if (const TVectShapeKind Kind = DragCreationKind(); Kind != vskNone) {
    FMouse.Creating = Kind;
    // A line started while viDrawLine is off exists only to be measured.
    FMouse.MeasuringLength = Kind == vskLine && !HasVectInteract(viDrawLine) && HasVectInteract(viMeasureLength);
  } else if (HasVectInteract(viDrawAngle)) {
    // The second press of a double-click places no further point of an angle.
    if (!FMouse.DoubleClick) PressAngle(Shift, Point);
  } else if (HasVectInteract(viDrawPolyline)) {
    if (PolylinePointsOutside) Point = {X, Y};
    PressPolyline(Shift, Point);
  } else if (HasVectInteract(viEditPolyline)) {
    if (PolylinePointsOutside) Point = {X, Y};
    FMouse.HeldVertex = PolyVertexAt(Point.X, Point.Y);
    // A vertex wins over the segments that meet in it; a segment is looked for only when no vertex
    // was hit.
    if (FMouse.HeldVertex < 0) FMouse.FoundSegment = PolySegmentAt(Point.X, Point.Y);
  } else if (HasVectInteract(viSelectShapes)) {
    PressForSelection(Shift, X, Y);
    if (TVectCustomPart* Part = CustomPartOf(ObjectRightAt(X, Y))) Part->MouseDown(Button, Shift, X, Y);
  }
  // Stored after the mode branches, which therefore still find the points of the previous press in
  // FMouse. Applied starts at zero to match the new press point.
  FMouse.Press = FMouse.Current = Point;
  FMouse.Applied = {0, 0};
}

// A double-click reports the object and may open a text for editing in place. A single press looks
// for a grip, selects if need be, and notes the bounds the drag starts from.
void TImagingVect::PressForSelection(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (FMouse.DoubleClick) {
    double Distance = 0;
    const std::int32_t Found = FindShapeAt(ClientToBitmapX(X), ClientToBitmapY(Y), true, Distance);
    if (Found < 0) return;
    DoObjectDblClick(Found);
    const TVectShapeKind Kind = GetShape(Found)->Kind;
    // Only a double-click right on a text or memo, at distance 0, starts the editor; a near hit is
    // just reported.
    if ((Kind != vskText && Kind != vskMemo) || Distance != 0) return;
    // The loop runs over a copy, because a handler told of the deselection may change the
    // selection itself.
    for (const std::int32_t Other : std::vector<std::int32_t>(SelectedShapes()))
      if (Other != Found) DoUserDeselectObject(Other);
    // Read before DeselectAll empties the selection, so that an object selected already is not
    // announced again.
    const bool WasSelected = IsShapeSelected(Found);
    DeselectAll();
    SelectShape(Found);
    if (!WasSelected) DoUserSelectObject(Found);
    StartTextEdit(Found);
    return;
  }
  FMouse.Grip = GripAt(X, Y);
  // A grip of the current selection is taken before anything new is selected. The move grip is the
  // exception: unless MoveByCentreGrip is set, the press goes through ClickSelect too, as another
  // object may be meant.
  if ((FMouse.Grip == vgNone || (FMouse.Grip == vgMove && !MoveByCentreGrip)) && SelectOnMouseDown) {
    ClickSelect(Shift, X, Y, true);
    // The selection may have changed, so the grip is looked up again; this lets one press both
    // select an object and start dragging it.
    FMouse.Grip = GripAt(X, Y);
  }
  if (FMouse.Grip == vgNone) return;
  for (const std::int32_t hobj : SelectedShapes()) {
    TVectShapeRec& Record = *GetShape(hobj);
    Record.DragStartBounds = {Record.X1, Record.Y1, Record.X2, Record.Y2};
  }
}

// With the left button down, one kind of drag gets the move: creation first, then a grip, a
// polyline vertex and last the rubber band. Without it, the move only hovers.
void TImagingVect::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (FMouse.DoubleClick) {
    FMouse.DoubleClick = false;
    return;
  }
  // The box comes off before anything else draws, so that its saved pixels are not put back over
  // newer ones.
  HideMeasureHint();
  TImagingView::MouseMove(Shift, X, Y);
  // Windows also sends mouse moves when the mouse has not moved.
  if (X == FMouse.LastMouse.X && Y == FMouse.LastMouse.Y) return;
  // Has to be stored before RefreshMeasureHint, since SelectionPerimeter measures to this point.
  FMouse.LastMouse = {X, Y};
  const TPoint Point = ClampToImage(X, Y);
  if (FMouse.LeftDown) {
    if (FMouse.Creating != vskNone) {
      DragCreation(Shift, Point, {X, Y});
    } else if (FMouse.Grip != vgNone) {
      DragGrip(Shift, Point);
    } else if (HasVectInteract(viEditPolyline) && FMouse.HeldVertex >= 0) {
      DragVertex(PolylinePointsOutside ? TPoint{X, Y} : Point);
    } else if (HasVectInteract(viSelectShapes) && RubberBandSelect) {
      DragRubberBand(Shift, Point);
    }
  } else {
    if (FMouse.Building >= 0) {
      HoverCreation(Shift, Point);
    } else {
      double Distance = 0;
      if (const std::int32_t Over = ShapeAtClient(X, Y, Distance); Over >= 0) DoObjectOver(Over);
    }
    if (HasVectInteract(viEditPolyline) || HasVectInteract(viSelectShapes)) HoverCursor(Shift, X, Y);
  }
  RefreshMeasureHint(X, Y);
  HoverCustomParts(Shift, X, Y);
}

// Gives null for a negative handle, an unknown one and an object of another kind, so callers can
// pass the -1 of ObjectRightAt straight in.
TVectCustomPart* TImagingVect::CustomPartOf(std::int32_t hobj) {
  const TVectShapeRec* Record = hobj >= 0 ? GetShape(hobj) : nullptr;
  return Record != nullptr && Record->Kind == vskCustom ? Record->CustomPart.Get() : nullptr;
}

// ShapeAtClient can also return an object that is merely near; only distance 0 counts here.
std::int32_t TImagingVect::ObjectRightAt(std::int32_t X, std::int32_t Y) {
  double Distance = 0;
  const std::int32_t Found = ShapeAtClient(X, Y, Distance);
  return Found >= 0 && Distance == 0 ? Found : -1;
}

void TImagingVect::HoverCustomParts(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  const std::int32_t Over = ObjectRightAt(X, Y);
  // The part being left hears of it before the next one is entered. Hovered changes in between, so
  // the move below goes to the new part.
  if (Over != FMouse.Hovered) {
    if (TVectCustomPart* Left = CustomPartOf(FMouse.Hovered)) Left->MouseLeave();
    FMouse.Hovered = Over;
    if (TVectCustomPart* Entered = CustomPartOf(Over)) Entered->MouseEnter();
  }
  if (TVectCustomPart* Hovered = CustomPartOf(FMouse.Hovered)) Hovered->MouseMove(Shift, X, Y);
}

// Moves or resizes the selected objects by one step of the mouse. Mouse is passed by value, so
// snapping a line does not touch the caller's point.
void TImagingVect::DragGrip(TShiftState Shift, TPoint Mouse) {
  DoVectorialChangedOnce();
  FMouse.DragChanged = true;
  AutoScrollWhileDragging();
  // A copy, so that the loop holds even if a handler called from it changes the selection.
  const std::vector<std::int32_t> Selected = SelectedShapes();
  if (Selected.empty()) return;
  if (const TVectShapeRec& First = *GetShape(Selected.front());
      HasShift(Shift, ssCtrl) && IsLineLikeKind(First.Kind) && (FMouse.Grip == vgCorner1 || FMouse.Grip == vgCorner2)) {
    // The held end turns about the other one.
    const bool HoldsStart = FMouse.Grip == vgCorner1;
    // Done before DragStep, so that the step is worked out from the snapped point.
    SnapLineTo45Degrees(BitmapToClientX(HoldsStart ? First.X2 : First.X1),
                        BitmapToClientY(HoldsStart ? First.Y2 : First.Y1), Mouse.X, Mouse.Y);
  }
  // Taken once for all objects: a second call for the same mouse position would return 0.
  const TPoint Step = DragStep(Mouse);
  TIEBitmap& Bitmap = *GetDisplayedBitmap();
  const TRect Moved = SelectionBounds();
  // Tested for the bounds of the whole selection before any object moves, so that one at the edge
  // stops the others too and their distances stay. In a bitmap 100 wide, a right edge at 95 may
  // move by 4 but not by 5.
  const bool StaysInside = Moved.Left + Step.X >= 0 && Moved.Top + Step.Y >= 0 &&
                           Moved.Right + Step.X < Bitmap.GetWidth() && Moved.Bottom + Step.Y < Bitmap.GetHeight();
  const bool Keep = HasShift(Shift, ssAlt) || ForceConstrain;
  for (const std::int32_t hobj : Selected) {
    TVectShapeRec& Record = *GetShape(hobj);
    // Each object starts from the full step, so a change made to DX or DY for one does not carry
    // over to the next.
    std::int32_t DX = Step.X;
    std::int32_t DY = Step.Y;
    DoObjectMoveResize(hobj, FMouse.Grip, DX, DY);
    if (DX == 0 && DY == 0) continue;
    const bool Resizes = Record.HasFlag(vsfSizeable) && FMouse.Grip != vgMove;
    const bool Moves = Record.HasFlag(vsfMovable) && FMouse.Grip == vgMove && (AllowMoveOutside || StaysInside);
    if (!Resizes && !Moves) continue;
    // Reached only when this object will really change, so a drag that is refused takes no undo
    // snapshot.
    BeforeObjectsChange();
    if (Moves) {
      OffsetVectShape(Record, DX, DY);
    } else if (FMouse.Grip >= vgAnglePoint1) {
      // The grip's distance from vgAnglePoint1 is the index of the point, so those grips must stay
      // last in the enumeration and in order.
      TPoint& P = Record.AnglePoints[FMouse.Grip - vgAnglePoint1];
      P.X += DX;
      P.Y += DY;
    } else {
      ResizeVectShapeByGrip(Record, FMouse.Grip, Keep || Record.KeepAspect, DX, DY);
    }
  }
  Update();
}

// Needs a selected polyline and a held vertex. Only the area touched is invalidated, not the whole
// view.
void TImagingVect::DragVertex(const TPoint& Mouse) {
  TVectShapeRec& Record = *GetShape(SelectedShapes().front());
  const TPoint Step = DragStep(Mouse);
  if (Step.X == 0 && Step.Y == 0) return;
  BeforeObjectsChange();
  // What the object covered before and after the move is painted again.
  constexpr std::int32_t Margin = 8;
  // Reads the record anew at each call, so the same lambda gives the area before and after. Bounds
  // of 20 to 60 become 12 to 68 with the margin, ahead of the conversion to window pixels.
  auto CoveredArea = [&] {
    return TRect{BitmapToClientX(std::min(Record.X1, Record.X2) - Margin),
                 BitmapToClientY(std::min(Record.Y1, Record.Y2) - Margin),
                 BitmapToClientX(std::max(Record.X1, Record.X2) + Margin),
                 BitmapToClientY(std::max(Record.Y1, Record.Y2) + Margin)};
  };
  const TRect Before = CoveredArea();
  TPoint& Vertex = Record.PolyPoints[FMouse.HeldVertex];
  Vertex.X += Step.X;
  Vertex.Y += Step.Y;
  // Has to run before the second CoveredArea, which relies on the new bounds.
  UpdateVectPolylineBounds(Record);
  const TRect After = CoveredArea();
  if (HandleAllocated()) {
    const RECT Area{std::min(Before.Left, After.Left), std::min(Before.Top, After.Top),
                    std::max(Before.Right, After.Right), std::max(Before.Bottom, After.Bottom)};
    InvalidateRect(Handle(), &Area, FALSE);
  }
}

void TImagingVect::DragRubberBand(TShiftState Shift, const TPoint& Mouse) {
  // Drawing the same rectangle twice with XOR removes it. The old band must go before the view
  // scrolls or the objects are repainted, or traces of it would stay.
  XorRect(FMouse.Press, FMouse.Current);
  AutoScrollWhileDragging();
  FMouse.Current = Mouse;
  // Without Shift the selection is built anew at each move, so objects drop out when the band
  // shrinks. With Shift, objects are only added.
  if (!HasShift(Shift, ssShift)) DeselectAll();
  const std::int32_t X1 = ClientToBitmapX(FMouse.Press.X);
  const std::int32_t Y1 = ClientToBitmapY(FMouse.Press.Y);
  const std::int32_t X2 = ClientToBitmapX(FMouse.Current.X);
  const std::int32_t Y2 = ClientToBitmapY(FMouse.Current.Y);
  // The band may be pulled in any direction, but SelectShapesInRect expects ordered corners.
  SelectShapesInRect(IEVectAllObjects, std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
  SelectionChanged();
  XorRect(FMouse.Press, FMouse.Current);
}

void TImagingVect::HoverCursor(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (HasVectInteract(viEditPolyline)) {
    if (PolyVertexAt(X, Y) >= 0) {
      // Ctrl shows the delete cursor because EditPolylineAtRelease removes the held vertex when
      // Ctrl is down.
      SetTemporaryCursor(HasShift(Shift, ssCtrl) ? DeleteVertexCursor : ViewMoveCursor);
      return;
    }
    if (PolySegmentAt(X, Y) >= 0) {
      SetTemporaryCursor(ViewCrossPlusCursor);
      return;
    }
  }
  const TVectGrip Grip = HasVectInteract(viSelectShapes) ? GripAt(X, Y) : vgNone;
  if (Grip != vgNone)
    SetTemporaryCursor(GripCursor(Grip));
  else
    RestoreCursor();
}

// Ends what the press began, then reports the click, tells the custom part under the mouse and
// draws the hint again.
void TImagingVect::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TImagingView::MouseUp(Button, Shift, X, Y);
  FMouse.DoubleClick = HasShift(Shift, ssDouble);
  const auto ReleaseOnCustomPart = [&] {
    if (TVectCustomPart* Part = CustomPartOf(ObjectRightAt(X, Y))) Part->MouseUp(Button, Shift, X, Y);
  };
  if (Button != mbLeft || !FMouse.LeftDown) {
    ReleaseOnCustomPart();
    RefreshMeasureHint(X, Y);
    return;
  }
  FMouse.LeftDown = false;
  // The press began an edit in place: the release leaves the editor alone.
  if (IsEditingText()) return;
  // The press point was clamped, so the release is clamped as well before the two are compared.
  const bool Click = ClampToImage(X, Y) == FMouse.Press;
  // An object built by clicks outlives the release: Creating must stay set for the next click. A
  // polyline with PolylineEndMode 2 is finished here like a drag.
  const bool BuildingByClicks = FMouse.Building >= 0 && (FMouse.Creating == vskAngle || PolylineEndMode != 2);
  // With viDragOnly a plain click does nothing, unless a mode that selects or measures an outline
  // needs it.
  const bool IgnoredClick = Click && HasVectInteract(viDragOnly) && !HasVectInteract(viSelectShapes) &&
                            !HasVectInteract(viMeasurePerimeter) && !HasVectInteract(viMeasureArea);
  if (!BuildingByClicks && !IgnoredClick) {
    if (FMouse.Creating != vskNone)
      FinishCreation(Click);
    else
      ReleaseSelection(Shift, Click, X, Y);
    Update();
    FMouse.Creating = vskNone;
    FMouse.Grip = vgNone;
    if (FMouse.DragChanged) {
      FMouse.DragChanged = false;
      Invalidate();
    }
  }
  if (HasVectInteract(viSelectShapes) && !BuildingByClicks) {
    double Distance = 0;
    if (const std::int32_t Clicked = ShapeAtClient(X, Y, Distance); Clicked >= 0) DoObjectClick(Clicked);
  }
  ReleaseOnCustomPart();
  RefreshMeasureHint(X, Y);
}

void TImagingVect::ReleaseSelection(TShiftState Shift, bool Click, std::int32_t X, std::int32_t Y) {
  const bool Selecting = HasVectInteract(viSelectShapes) || HasVectInteract(viEditPolyline);
  // True after a drag, after a click on a grip other than the move grip, and when no selecting
  // mode is on. What remains is a plain click, which may still have to select.
  if ((FMouse.Grip != vgNone && (!Click || FMouse.Grip != vgMove)) || !Selecting || !Click) {
    if (FMouse.Grip != vgNone) {
      for (const std::int32_t hobj : SelectedShapes()) {
        TVectShapeRec& Record = *GetShape(hobj);
        // A side pulled past its opposite leaves the corners swapped, say X1 = 50 and X2 = 20.
        // They are put in order only now, since doing so during the drag would put the held grip
        // on the other side.
        if (!Record.KeepsCornerOrder()) Record.OrderCorners();
      }
    }
  } else if (!SelectOnMouseDown || FMouse.SelectionDeferred) {
    ClickSelect(Shift, X, Y, false);
  }
  // Comes before the test of Changed, as adding or deleting a vertex sets it.
  if (HasVectInteract(viEditPolyline) && SelectedShapes().size() == 1) EditPolylineAtRelease(Shift, X, Y);
  // Only a press that changed objects tells of a change: a rubber band or a
  // click on a grip leaves them as they were.
  if (FMouse.Changed) DoVectorialChanged();
}

void TImagingVect::EditPolylineAtRelease(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TVectShapeRec& Record = *GetShape(SelectedShapes().front());
  if (Record.Kind != vskPolyline) return;
  // A polyline keeps at least two points: of three one can be deleted, of two none.
  if (FMouse.HeldVertex >= 0 && HasShift(Shift, ssCtrl) && Record.PolyPoints.size() > 2) {
    BeforeObjectsChange();
    Record.PolyPoints.erase(Record.PolyPoints.begin() + FMouse.HeldVertex);
    UpdateVectPolylineBounds(Record);
  }
  if (FMouse.FoundSegment >= 0) {
    const TPoint At = PolylinePointsOutside ? TPoint{X, Y} : ClampToImage(X, Y);
    BeforeObjectsChange();
    // A press on segment 0 puts the new point at index 1, between points 0 and 1. The position is
    // converted to the record's own coordinates.
    Record.PolyPoints.insert(Record.PolyPoints.begin() + FMouse.FoundSegment + 1,
                             VectPolylinePointFromBitmap(Record, ClientToBitmapX(At.X), ClientToBitmapY(At.Y)));
    FMouse.FoundSegment = -1;
  }
}
