// What the mouse and the keyboard do in the image view: the modes of
// MouseInteract, the selection gestures, zoom clicks, drag scrolling and the
// cursors that tell which is under way. The layer gestures are handed to
// imagingview_layermouse_win32.cpp.
#include <algorithm>
#include <array>
#include <cmath>

#include "ielayer.h"
#include "ieviewcursors.h"
#include "imagingview.h"
#include "screen.h"

namespace {

// Turns mouse presses, moves and releases into selections, layer gestures, zoom clicks and
// scrolling, and picks the cursor that fits. A press records where it began and raises an
// in-progress flag; moves read the flags and rebuild the shape from that starting point; the left
// release finishes the mask and clears them, except for a clicked polygon, which stays open until
// EndPolygonSelection. FMoveState and FDraggedGrip, found at the press, decide whether a drag
// draws, moves or resizes. Meanwhile the selection base is forced to iesbClientArea, and
// FireSelectionEvent swaps the user's base back in while a handler runs.
constexpr TCursor CrossCursor = 1785;
constexpr TCursor Cross2Cursor = 1793;
constexpr TCursor Cross2PlusCursor = 1794;
constexpr TCursor HandCursor = 1782;
constexpr TCursor HourglassCursor = -11;
// Resize cursors of the selection grips 1..8.
constexpr std::array<TCursor, 8> GripCursors{ViewCornerCursor,       ViewOtherCornerCursor,    ViewCornerCursor,
                                             ViewOtherCornerCursor,  ViewHorizontalSideCursor, ViewHorizontalSideCursor,
                                             ViewVerticalSideCursor, ViewVerticalSideCursor};

constexpr TIEMouseInteract SelectionModes = MouseInteractBit(miSelect) | MouseInteractBit(miSelectPolygon) |
                                            MouseInteractBit(miSelectCircle) | MouseInteractBit(miSelectMagicWand) |
                                            MouseInteractBit(miSelectLasso);
constexpr TIEMouseInteract LayerModes =
    MouseInteractBit(miMoveLayers) | MouseInteractBit(miResizeLayers) | MouseInteractBit(miRotateLayers);

// The first rule whose item is new (or, for the layer items, present) decides what stays.
TIEMouseInteract ReduceMouseInteract(TIEMouseInteract Old, TIEMouseInteract New) {
  // Holds just what this change switches on, so the newest mode wins over the older one: from
  // miScroll to miScroll with miSelect, the miScroll rule does not fire, the miSelect rule does,
  // and miSelect alone remains.
  const TIEMouseInteract Added = New & ~Old;
  const TIEMouseInteract Moving = MouseInteractBit(miMovingScroll);
  struct TRule {
    TIEMouseInteractItem Item;
    bool WhenPresent;
    TIEMouseInteract Keep;
  };
  // Order matters, as the first match returns. Rotation stands before moving and moving before
  // resizing: asking for all three layer modes leaves moving and rotating, while moving with
  // resizing keeps both.
  static constexpr TRule Rules[] = {
      {miScroll, false, MouseInteractBit(miZoom) | MouseInteractBit(miScroll)},
      {miSelect, false, MouseInteractBit(miZoom) | MouseInteractBit(miSelect)},
      {miSelectPolygon, false, MouseInteractBit(miSelectPolygon)},
      {miSelectCircle, false, MouseInteractBit(miZoom) | MouseInteractBit(miSelectCircle)},
      {miSelectLasso, false, MouseInteractBit(miZoom) | MouseInteractBit(miSelectLasso)},
      {miSelectZoom, false, MouseInteractBit(miZoom) | MouseInteractBit(miSelectZoom)},
      {miZoom, false,
       MouseInteractBit(miZoom) | MouseInteractBit(miScroll) | MouseInteractBit(miSelect) |
           MouseInteractBit(miSelectCircle) | MouseInteractBit(miSelectZoom) | MouseInteractBit(miSelectLasso)},
      {miSelectMagicWand, false, MouseInteractBit(miSelectMagicWand)},
      {miRotateLayers, true, MouseInteractBit(miMoveLayers) | MouseInteractBit(miRotateLayers)},
      {miMoveLayers, true, MouseInteractBit(miMoveLayers) | MouseInteractBit(miResizeLayers)},
      {miResizeLayers, true, MouseInteractBit(miResizeLayers)},
  };
  for (const TRule& Rule : Rules) {
    if (((Rule.WhenPresent ? New : Added) & MouseInteractBit(Rule.Item)) != 0) return New & (Rule.Keep | Moving);
  }
  return New;
}

}  // namespace

void TImagingView::SetMouseInteract(TIEMouseInteract Value) {
  if (Value == FMouseInteract) return;
  // An open outline is closed before the mode changes, even if the polygon mode stays on;
  // otherwise MouseMove would go on stretching its rubber line in the new mode.
  if (HasMouseInteract(FMouseInteract, miSelectPolygon) && FPolygonInProgress) {
    DropTrailingPoint();
    SelectionMask().ClearPlane();
    FinishSelection();
    FPolygonInProgress = false;
    Invalidate();
  }
  const TIEMouseInteract Reduced = ReduceMouseInteract(FMouseInteract, Value);
  // Turning is only shown while layers can be turned; otherwise it goes into the pixels.
  if (!HasMouseInteract(Reduced, miRotateLayers)) {
    ApplyLayerRotation(-1);
  } else if (CropLayersOnRotateMode) {
    CropLayersToContent(-1);
  }
  FMouseInteract = Reduced;
}

void TImagingView::SetCursor(TCursor Value) {
  FUserCursor = Value;
  TCustomControl::SetCursor(Value);
  if (Screen != nullptr && HandleAllocated()) ::SetCursor(Screen->Cursors(Value));
}

void TImagingView::SetTemporaryCursor(TCursor Value) {
  if (!FCreatedWithOwner) return;
  TCustomControl::SetCursor(Value);
  if (Screen != nullptr && HandleAllocated()) ::SetCursor(Screen->Cursors(Value));
}

void TImagingView::RestoreCursor() { SetTemporaryCursor(FUserCursor); }

void TImagingView::FireSelectionEvent(const TNotifyEvent& Event) {
  if (!Event) return;
  // The handler sees the user's selection base, not the one the mouse forces.
  std::swap(FSelectionBase, FSavedSelectionBase);
  Event(this);
  // Swapped rather than restored: a base the handler has put in FSelectionBase lands in
  // FSavedSelectionBase, and the mouse method that is running makes it current when it ends.
  std::swap(FSelectionBase, FSavedSelectionBase);
}

TPoint TImagingView::ClampToDrawnLayer(std::int32_t X, std::int32_t Y) const {
  const TRect& Drawn = GetCurrentLayer().DrawnRect;
  // Points may lie one past Right and Bottom: with Left 10 and Right 109, X stays within 10 to
  // 110. The inner max keeps the upper bound from falling below the lower one for an empty or
  // reversed rectangle, which std::clamp does not allow.
  return {std::clamp(X, Drawn.Left, std::max(Drawn.Left, Drawn.Right + 1)),
          std::clamp(Y, Drawn.Top, std::max(Drawn.Top, Drawn.Bottom + 1))};
}

void TImagingView::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TIEView::MouseDown(Button, Shift, X, Y);
  if (CanFocus()) SetFocus();
  FSavedZoomFilter = FZoomFilter;
  if (Button == mbRight && FButtonDown && FDownButton == mbLeft) return;
  FLayerMoved = false;
  const bool Zooming = HasMouseInteract(FMouseInteract, miZoom);
  const bool RightSelectsLayers =
      Button == mbRight && (FSelectionOptions & SelectionOptionBit(iesoRightButtonSelectLayers)) != 0;
  // Other buttons go on just for zoom clicks or for picking layers. Returning before FButtonDown
  // is set makes MouseUp ignore the matching release.
  if (Button != mbLeft && !Zooming && !RightSelectsLayers) return;
  FButtonDown = true;
  FDownButton = Button;
  if (!HasMouseInteract(FMouseInteract, miScroll) && FDelayZoomFilter) FZoomFilter = rfNone;
  FSavedSelectionBase = FSelectionBase;
  FSelectionBase = iesbClientArea;
  // Shapes are built from the clamped point, while scrolling, layer gestures and the click test
  // use the raw one.
  FDownClamped = ClampToDrawnLayer(X, Y);
  FPrevClamped = FDownClamped;
  FDownRaw = FPrevRaw = {X, Y};
  FDownOrigin = {FOriginX, FOriginY};
  FDownPointCount = FSelPolygon->Count();
  FDragMoved = false;
  const bool Left = Button == mbLeft;
  const bool Adds = (Shift & ShiftBit(ssShift)) != 0 && ShiftAddsSelection;
  if (Left && (HasMouseInteract(FMouseInteract, miSelectPolygon) || HasMouseInteract(FMouseInteract, miSelectLasso))) {
    FireSelectionEvent(OnBeforeSelectionChange);
    // Zero means that the press landed where the selection can be picked up, so the drag moves it;
    // other values let the drag draw.
    FMoveState = PointInSelectionState(X, Y, Shift);
    if (FMoveState != 0) {
      // The first click alone prepares the outline: with Shift a separator sets it apart from the
      // polygons already there, without it the old selection goes. Later clicks just add a point.
      if (!FPolygonInProgress) {
        if (Adds)
          EnsureSeparator();
        else
          RemoveSelection();
      }
      BeginPaintLock();
      AppendSelectionPoint(FDownClamped.X, FDownClamped.Y);
      EndPaintLockQuiet();
      FSelected = true;
      FPolygonInProgress = true;
      FLassoInProgress = HasMouseInteract(FMouseInteract, miSelectLasso);
      FRubberPoint = FDownClamped;
      FireSelectionEvent(OnSelectionChanging);
    }
  } else if (Left && HasMouseInteract(FMouseInteract, miSelect)) {
    FireSelectionEvent(OnBeforeSelectionChange);
    FDraggedGrip = GetSelectionGripAt(X, Y, Shift);
    if (FDraggedGrip == 0) FMoveState = PointInSelectionState(X, Y, Shift);
    if (FDraggedGrip == 0 && FMoveState != 0) {
      FRectInProgress = true;
      FireSelectionEvent(OnSelectionChanging);
    } else if (FDraggedGrip != 0) {
      FGripStartBox = {FSelPolygon->BoxX1, FSelPolygon->BoxY1, FSelPolygon->BoxX2, FSelPolygon->BoxY2};
    }
  } else if (Left && HasMouseInteract(FMouseInteract, miSelectZoom)) {
    FRectInProgress = true;
    FireSelectionEvent(OnSelectionChanging);
    // The zoom rectangle is temporary: MouseUp takes this back with PopSelection after zooming, so
    // the two calls have to stay paired.
    PushSelection();
  } else if (Left && HasMouseInteract(FMouseInteract, miSelectCircle)) {
    FireSelectionEvent(OnBeforeSelectionChange);
    FMoveState = PointInSelectionState(X, Y, Shift);
    if (FMoveState != 0) {
      FCircleInProgress = true;
      HidePolygon(false);
      // An aspect ratio of 0 stands for a fixed size, which needs no drag: the circle appears at
      // the press, and MouseUp keeps it even if the mouse did not move.
      if (FSelectionAspectRatio == 0) AddCirclePolygon(X, Y, Shift);
      FireSelectionEvent(OnSelectionChanging);
    }
  } else if (Left && HasMouseInteract(FMouseInteract, miSelectMagicWand)) {
    FireSelectionEvent(OnBeforeSelectionChange);
    FMoveState = PointInSelectionState(X, Y, Shift);
  } else if ((Left || RightSelectsLayers) && (FMouseInteract & LayerModes) != 0) {
    LayerMouseDown(X, Y);
  }
  if (Left && HasMouseInteract(FMouseInteract, miScroll) && IsScrollable()) SetTemporaryCursor(HandCursor);
  FSelectionBase = FSavedSelectionBase;
  // The second press of a double click added its point again: closing drops it.
  if (Left && (Shift & ShiftBit(ssDouble)) != 0) EndPolygonSelection(Shift);
}

void TImagingView::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TIEView::MouseMove(Shift, X, Y);
  FSavedSelectionBase = FSelectionBase;
  FSelectionBase = iesbClientArea;
  const TPoint Point = ClampToDrawnLayer(X, Y);
  const bool Adds = (Shift & ShiftBit(ssShift)) != 0 && ShiftAddsSelection;
  const bool Constrain = (Shift & ShiftBit(ssAlt)) != 0 || ForceConstrain;
  if (FButtonDown) {
    // Once set it stays set until a later press, so a drag that comes back to its start is not
    // taken for a click.
    if (X != FDownRaw.X || Y != FDownRaw.Y) FDragMoved = true;
    if (HasMouseInteract(FMouseInteract, miScroll)) ScrollByDrag(X, Y);
    if (FDraggedGrip != 0) {
      AutoScrollWhileDragging();
      FDraggedGrip = ResizeSelectionByGrip(FDraggedGrip, Point.X, Point.Y, Constrain || FSelectionAspectRatio > 0);
      FireSelectionEvent(OnSelectionChanging);
    } else if (FMoveState != 0) {
      if (FRectInProgress) {
        AutoScrollWhileDragging();
        // With Shift the rectangle of the previous move is taken out before the new one is added.
        // The count check spares the earlier polygons on the first move, when the drag has added
        // nothing yet.
        if (Adds && FSelPolygon->Count() > FDownPointCount) UndoLastPolygon();
        std::int32_t X1 = FDownClamped.X;
        std::int32_t Y1 = FDownClamped.Y;
        std::int32_t X2 = Point.X;
        std::int32_t Y2 = Point.Y;
        if (FSelectionAspectRatio == 0) {
          // Half the fixed size in window pixels, truncated, so the sides are even: width 101 at
          // factor 1 gives HW 50, and at Point.X 200 the rectangle runs from 150 to 250.
          const auto HW = static_cast<std::int32_t>(FixedSelectionWidth * static_cast<long double>(FZoomFactorX)) / 2;
          const auto HH = static_cast<std::int32_t>(FixedSelectionHeight * static_cast<long double>(FZoomFactorY)) / 2;
          X1 = Point.X - HW;
          Y1 = Point.Y - HH;
          X2 = X1 + 2 * HW;
          Y2 = Y1 + 2 * HH;
        }
        AddRectanglePolygon(X1, Y1, X2, Y2, Adds ? 1 : 2, Constrain,
                            (FSelectionOptions & SelectionOptionBit(iesoSizeable)) == 0);
        FireSelectionEvent(OnSelectionChanging);
      } else if (FPolygonInProgress) {
        AutoScrollWhileDragging();
        DrawRubberLine();
        AppendSelectionPoint(Point.X, Point.Y);
        DrawSelection(nullptr, true);
        FireSelectionEvent(OnSelectionChanging);
      } else if (FCircleInProgress) {
        AddCirclePolygon(Point.X, Point.Y, Shift);
      } else {
        LayerMouseDrag(Shift, X, Y);
      }
    } else {
      if ((FSelectionOptions & SelectionOptionBit(iesoCanScroll)) != 0) AutoScrollWhileDragging();
      const TIELayer& Layer = GetCurrentLayer();
      // Both ends are converted to layer pixels before subtracting, so small steps are not lost.
      // At 300 %, with window pixels 0 to 2 on layer pixel 0 and 3 on pixel 1, three moves of one
      // pixel give 0, 0 and 1; scaling each step by itself would give 0 three times.
      MoveSelection(FMoveState, Layer.ClientToLayerX(Point.X) - Layer.ClientToLayerX(FPrevClamped.X),
                    Layer.ClientToLayerY(Point.Y) - Layer.ClientToLayerY(FPrevClamped.Y),
                    (FSelectionOptions & SelectionOptionBit(iesoCutBorders)) != 0);
      FireSelectionEvent(OnSelectionChanging);
    }
  } else if (!(FPolygonInProgress && !FLassoInProgress)) {
    if ((FMouseInteract & SelectionModes) != 0) {
      const std::int32_t Grip = GetSelectionGripAt(X, Y, Shift);
      if (OnMouseInResizingGrip) OnMouseInResizingGrip(this, Grip);
      if (Grip != 0) {
        SetTemporaryCursor(GripCursors[static_cast<std::size_t>(Grip - 1)]);
      } else if (PointInSelectionState(X, Y, Shift) == 0) {
        SetTemporaryCursor(ViewMoveCursor);
      } else if (Adds && FUserCursor == CrossCursor) {
        SetTemporaryCursor(ViewCrossPlusCursor);
      } else if (Adds && FUserCursor == Cross2Cursor) {
        SetTemporaryCursor(Cross2PlusCursor);
      } else {
        RestoreCursor();
      }
    }
    if ((FMouseInteract & LayerModes) != 0) LayerMouseHover(X, Y);
  } else {
    // The line is drawn inverted, so the first call wipes it at its old end and the second draws
    // it to the new one. FRubberPoint must change between the two, or the old line stays on the
    // window.
    DrawRubberLine();
    FRubberPoint = Point;
    DrawRubberLine();
    FireSelectionEvent(OnSelectionChanging);
  }
  if (HasMouseInteract(FMouseInteract, miMovingScroll) && !FButtonDown && (X != FPrevRaw.X || Y != FPrevRaw.Y)) {
    std::int32_t MaxX = 0;
    std::int32_t MaxY = 0;
    GetMaxScrollOrigin(MaxX, MaxY);
    const long double VW = std::max(1, GetViewWidth());
    const long double VH = std::max(1, GetViewHeight());
    const long double FX = std::clamp<long double>(X, 0, VW - 1) / VW;
    const long double FY = std::clamp<long double>(Y, 0, VH - 1) / VH;
    // Stretched so that both ends of the range are reached before the window's edges. For a view
    // 1000 wide and MaxX 2000, X 20 gives 0, X 0 about -42 and X 999 about 2055, so the targets
    // can fall slightly outside 0 to MaxX.
    ScrollToSmoothly(static_cast<std::int32_t>((FX - 0.02L) * 1.05L * MaxX),
                     static_cast<std::int32_t>((FY - 0.02L) * 1.05L * MaxY));
  }
  const std::int32_t LX = GetCurrentLayer().ClientToLayerX(X);
  const std::int32_t LY = GetCurrentLayer().ClientToLayerY(Y);
  TIEMask& Mask = SelectionMask();
  if (LX >= 0 && LY >= 0 && LX < Mask.Width() && LY < Mask.Height() && Mask.Covers(LX, LY) && OnMouseInSel)
    FireSelectionEvent(OnMouseInSel);
  FPrevRaw = {X, Y};
  FPrevClamped = Point;
  FSelectionBase = FSavedSelectionBase;
}

void TImagingView::ScrollByDrag(std::int32_t X, std::int32_t Y) {
  // The image follows the mouse.
  const long double Speed = ScrollDragSpeed;
  // Measured from the press and not from the last move, so rounding does not add up. Pressed at X
  // 300 with origin 100 and speed 1, a move to 260 sets the origin to 140.
  SetScrollOrigin(FDownOrigin.X - static_cast<std::int32_t>((X - FDownRaw.X) * Speed),
                  FDownOrigin.Y - static_cast<std::int32_t>((Y - FDownRaw.Y) * Speed));
}

void TImagingView::ZoomClick(TMouseButton Button, std::int32_t X, std::int32_t Y) {
  const long double Zoom = FHorzZoom;
  double Target = 0;
  if (Button == mbLeft) {
    if (HasMouseInteract(FMouseInteract, miScroll)) RestoreCursor();
    static constexpr double Steps[] = {2, 5, 10, 25, 33, 50, 75, 100};
    Target = Zoom >= 100 ? static_cast<double>(Zoom + 100) : 100;
    // Goes to the next larger step, 60 to 75; from 100 on, 100 is added instead, so 250 becomes
    // 350. The last step is 100 and Zoom is below it, so a match exists and the iterator can be
    // read unchecked.
    if (Zoom < 100) Target = *std::find_if(std::begin(Steps), std::end(Steps), [&](double S) { return S > Zoom; });
    if (OnZoomIn) OnZoomIn(this, Target);
  } else {
    static constexpr double Steps[] = {100, 75, 50, 33, 25, 10, 5, 2};
    Target = 2;
    if (Zoom >= 200) {
      Target = static_cast<double>(Zoom - 100);
    } else {
      // The steps fall, so the first one below Zoom is the nearest: 60 goes to 50 and 150 to 100.
      // From 200 up, 100 is subtracted instead.
      const auto Below = std::find_if(std::begin(Steps), std::end(Steps), [&](double S) { return S < Zoom; });
      if (Below != std::end(Steps)) Target = *Below;
    }
    if (OnZoomOut) OnZoomOut(this, Target);
  }
  if (Target != FHorzZoom || Target != FVertZoom) ZoomAroundPoint(X, Y, false, Target);
}

void TImagingView::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TIEView::MouseUp(Button, Shift, X, Y);
  if (!FButtonDown) return;
  FButtonDown = false;
  SetInteractionHint(L"", 0, 0, L"");
  FSavedSelectionBase = FSelectionBase;
  FSelectionBase = iesbClientArea;
  const bool Adds = (Shift & ShiftBit(ssShift)) != 0 && ShiftAddsSelection;
  const bool Moved = FDragMoved || X != FDownRaw.X || Y != FDownRaw.Y;
  bool Changed = false;
  // A press and release in one place zooms; a drag falls through to the mode that shares the set,
  // which lets miZoom live beside miSelect or miScroll.
  if (HasMouseInteract(FMouseInteract, miZoom) && !Moved && !HasNoImage()) {
    ZoomClick(Button, X, Y);
    FPolygonInProgress = false;
  } else if (Button == mbLeft) {
    if (HasMouseInteract(FMouseInteract, miScroll) && IsScrollable()) {
      ScrollByDrag(X, Y);
      RestoreCursor();
    } else if (HasMouseInteract(FMouseInteract, miSelectZoom)) {
      FitSelectionInView(FitSelectionOneZoom, true);
      FRectInProgress = false;
      PopSelection(true, 1);
    } else if (HasMouseInteract(FMouseInteract, miSelect)) {
      if (Moved || FDraggedGrip != 0 || FMoveState == 0) {
        if (FRectInProgress || FDraggedGrip != 0) {
          // Without Shift the mask starts empty, so the new shape replaces the old selection
          // instead of joining it.
          if (!Adds) SelectionMask().ClearPlane();
          FinishSelection();
        }
        FRectInProgress = false;
        FDraggedGrip = 0;
      } else {
        RemoveSelection();
      }
      Changed = true;
      Update();
    } else if (HasMouseInteract(FMouseInteract, miSelectCircle)) {
      if (!Moved && FMoveState == -1 && FSelectionAspectRatio != 0) {
        RemoveSelection();
      } else if (FCircleInProgress) {
        if (!Adds) SelectionMask().ClearPlane();
        FinishSelection();
        ShowPolygon(false);
      }
      FCircleInProgress = false;
      Changed = true;
      Update();
    } else if (HasMouseInteract(FMouseInteract, miSelectPolygon)) {
      if (FMoveState == 0) {
        Changed = true;
        Update();
      }
    } else if (HasMouseInteract(FMouseInteract, miSelectMagicWand)) {
      if (FMoveState != 0) {
        SetTemporaryCursor(HourglassCursor);
        SelectMagicWand(X, Y, Adds);
        RestoreCursor();
      }
      Changed = true;
      Update();
    } else if (HasMouseInteract(FMouseInteract, miSelectLasso)) {
      if (!Moved && FMoveState != 0) {
        RemoveSelection();
      } else if (FPolygonInProgress) {
        if (!Adds) SelectionMask().ClearPlane();
        FinishSelection();
      }
      FLassoInProgress = FPolygonInProgress = false;
      Changed = true;
      Update();
    }
  }
  if (Button == mbLeft) {
    if (FRectMoved) {
      FRectMoved = false;
      SelectionMask().ClearPlane();
      FinishSelection();
    }
    // Back to the idle value: at 0, Paint would go on leaving out the selection, and the next zoom
    // rectangle would move instead of draw.
    FMoveState = -1;
    FDraggedGrip = 0;
    FRectInProgress = FCircleInProgress = FLassoInProgress = false;
    // Fired once the gesture flags are cleared, so a handler finds the drag over.
    if (Changed) FireSelectionEvent(OnSelectionChange);
  }
  // A layer picked with the right button is let go by that button.
  if (Button == FDownButton) LayerMouseUp();
  FZoomFilter = FSavedZoomFilter;
  FSelectionBase = FSavedSelectionBase;
}

void TImagingView::EndPolygonSelection(TShiftState Shift) {
  if (!FPolygonInProgress || FLassoInProgress) return;
  DropTrailingPoint();
  // Shift counts as it is at closing time, whatever it was when the outline began.
  if (!((Shift & ShiftBit(ssShift)) != 0 && ShiftAddsSelection)) SelectionMask().ClearPlane();
  FinishSelection();
  Update();
  FPolygonInProgress = false;
  FireSelectionEvent(OnSelectionChange);
}

void TImagingView::KeyDown(WORD& Key, TShiftState Shift) {
  TIEView::KeyDown(Key, Shift);
  if ((Shift & ShiftBit(ssShift)) == 0 || !ShiftAddsSelection) return;
  if (Cursor() == CrossCursor) SetTemporaryCursor(ViewCrossPlusCursor);
  if (Cursor() == Cross2Cursor) SetTemporaryCursor(Cross2PlusCursor);
}

void TImagingView::KeyUp(WORD& Key, TShiftState Shift) {
  TIEView::KeyUp(Key, Shift);
  if ((Shift & ShiftBit(ssShift)) == 0 && ShiftAddsSelection) RestoreCursor();
}
