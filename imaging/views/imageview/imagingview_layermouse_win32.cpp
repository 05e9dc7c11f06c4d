// Layers under the mouse: picking and moving a layer, resizing it by its
// grips, turning it around its pivot or dragging the pivot, with the hints
// and cursors that go with each.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ielayer.h"
#include "iesaturatingmath.h"
#include "ieviewcursors.h"
#include "imagingview.h"
#include "numtext.h"

namespace {

// Resize cursors of the layer grips 1..8 and of the rotation centre.
constexpr std::array<TCursor, 9> LayerGripCursors{1786, 1788, 1786, 1788, 1789, 1789, 1787, 1787, 1786};

// Widens char by char without a code page conversion, which suits plain ASCII such as digits and
// signs.
std::wstring Wide(const std::string& Text) { return std::wstring(Text.begin(), Text.end()); }

std::wstring IntText(std::int64_t Value) { return Wide(IntToStr(Value)); }

// An angle as the hint shows it: a decimal point whatever the locale, then the degree sign.
std::wstring AngleText(long double Angle) {
  std::string Text = FloatToStr(Angle);
  std::replace(Text.begin(), Text.end(), FormatSettings().DecimalSeparator, '.');
  return Wide(Text) + L'\u00B0';
}

}  // namespace

// GetLayerGripRects gives the pivot's grip by its top left corner; adding the half size back
// returns its centre in window coordinates.
TPoint TImagingView::LayerPivotOnClient(const TIELayer& Layer) const {
  TRect Rects[9];
  GetLayerGripRects(Layer, Rects);
  return {Rects[8].Left + FLayerGripSize, Rects[8].Top + FLayerGripSize};
}

// Gives one undo step per drag. LayerMouseDown clears the flag and the first drag step saves
// before it changes the layer, so a click without a drag saves nothing.
void TImagingView::SaveLayerUndoOnce(TIEUndoSource Source) {
  if (!LayerEditUndo || FLayerUndoSaved) return;
  FLayerUndoSaved = true;
  GetProcCompanion().SaveUndo(Source);
}

// Chooses what the drag will do by setting one of FLayerGrip, FPivotLayer, FRotatingLayer or
// FMovingLayer, tried in that order. LayerMouseDrag acts on the one that is set and LayerMouseUp
// clears them all.
void TImagingView::LayerMouseDown(std::int32_t X, std::int32_t Y) {
  FLayerUndoSaved = false;
  if (HasMouseInteract(FMouseInteract, miResizeLayers)) {
    const TIEGrip Grip = GetLayerGripAt(X, Y);
    // The rotation centre is no resize grip.
    if (Grip != ieNone && Grip != ieRotationCenter) {
      ApplyLayerRotation(-1);
      FLayerGrip = Grip;
      // The box stays fixed for the whole drag, while DrawnRect follows the layer;
      // ResizeLayerByGrip measures proportions and the right and bottom edges from it.
      FGripStartDrawn = GetCurrentLayer().DrawnRect;
      return;
    }
  }
  const bool Rotating = HasMouseInteract(FMouseInteract, miRotateLayers);
  if (!Rotating && !HasMouseInteract(FMouseInteract, miMoveLayers)) return;
  if (Rotating && GetLayerGripAt(X, Y) == ieRotationCenter) {
    FPivotLayer = FCurrentLayer;
  } else if (Rotating && !IsPointInLayer(X, Y, FCurrentLayer)) {
    FRotatingLayer = FCurrentLayer;
    // Turning continues from the angle the layer already has.
    FRotationAccum = GetCurrentLayer().RotationAngle;
  } else {
    // A press inside the current layer also ends here when rotation is on, so it picks and moves.
    // A press on no layer leaves the selection as it is.
    const std::int32_t Picked = LayerAtPoint(X, Y, true);
    if (Picked < 0) return;
    SelectLayer(Picked);
    LayerNotify(FCurrentLayer, ielSelected);
    FMovingLayer = FCurrentLayer;
    // A locked layer can still be selected, but LayerMouseDrag will not move it, so it gets no
    // move cursor.
    if (!GetCurrentLayer().EditLocked) SetTemporaryCursor(ViewMoveCursor);
  }
}

void TImagingView::LayerMouseDrag(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (FMovingLayer >= 0 && !GetLayer(FMovingLayer).EditLocked) {
    TIELayer& Layer = GetLayer(FMovingLayer);
    SaveLayerUndoOnce(ieuLayer);
    AutoScrollWhileDragging();
    // Both points are converted after any autoscroll, so the same view offset applies to both and
    // drops out of the difference. The result is a distance in bitmap pixels, independent of the
    // zoom.
    Layer.LeftPos += ClientToBitmapX(X) - ClientToBitmapX(FPrevRaw.X);
    Layer.TopPos += ClientToBitmapY(Y) - ClientToBitmapY(FPrevRaw.Y);
    FLayerMoved = true;
    SetInteractionHint(L"X=" + IntText(Layer.LeftPos) + L" Y=" + IntText(Layer.TopPos), X, Y, L"X=000 Y=000");
    // The cached alpha belongs to the layer's former state, so it is dropped before the repaint;
    // the other drag branches do the same.
    Layer.CachedAlpha.reset();
    Update();
    LayerNotify(FMovingLayer, ielMoving);
  } else if (FPivotLayer >= 0) {
    TIELayer& Layer = GetLayer(FPivotLayer);
    // The pivot is stored as a fraction, so it survives a change of size: column 50 of a 200 pixel
    // wide bitmap gives 0.25. The lower bound of 1 avoids dividing by zero on an empty bitmap. The
    // fraction is not clamped here.
    Layer.PivotX = static_cast<double>(static_cast<long double>(Layer.ClientToLayerX(X)) /
                                       std::max(1, Layer.LayerBitmap->GetWidth()));
    Layer.PivotY = static_cast<double>(static_cast<long double>(Layer.ClientToLayerY(Y)) /
                                       std::max(1, Layer.LayerBitmap->GetHeight()));
    SetInteractionHint(L"X=" + IntText(TruncLimited(Layer.GetWidth() * static_cast<long double>(Layer.PivotX))) +
                           L" Y=" + IntText(TruncLimited(Layer.GetHeight() * static_cast<long double>(Layer.PivotY))),
                       X, Y, L"X=000 Y=000");
    Layer.CachedAlpha.reset();
    Update();
  } else if (FRotatingLayer >= 0 && !GetLayer(FRotatingLayer).EditLocked) {
    TIELayer& Layer = GetLayer(FRotatingLayer);
    SaveLayerUndoOnce(ieuFullLayer);
    // Four bitmap pixels of movement make one degree.
    long double DX = (ClientToBitmapX(X) - ClientToBitmapX(FPrevRaw.X)) / 4.0L;
    long double DY = (ClientToBitmapY(Y) - ClientToBitmapY(FPrevRaw.Y)) / 4.0L;
    // Dragging clockwise around the pivot turns the layer clockwise.
    const TPoint Pivot = LayerPivotOnClient(Layer);
    // A clockwise drag lowers the angle. Right of and above the pivot, 8 pixels down and 4 to the
    // right give DY = -2 and DX = -1, so the angle falls by 3 degrees.
    if (Pivot.X < X) DY = -DY;
    if (Y < Pivot.Y) DX = -DX;
    FRotationAccum += DX + DY;
    // Only the angle given to the layer is snapped; FRotationAccum keeps the exact sum, or
    // movements smaller than a step would be lost. With a step of 45, a sum of 50 shows 45 and -50
    // shows -45. A step of 0 turns snapping off.
    const long double Step = RotationSnapStep;
    const long double Angle =
        (Shift & ShiftBit(ssShift)) != 0 && Step != 0 ? std::trunc(FRotationAccum / Step) * Step : FRotationAccum;
    Layer.RotationAngle = static_cast<double>(Angle);
    SetInteractionHint(AngleText(Angle), X, Y, L"0000\u00B0");
    Layer.CachedAlpha.reset();
    Update();
    LayerNotify(FRotatingLayer, ielRotating);
  } else if (FLayerGrip != ieNone && !GetCurrentLayer().EditLocked) {
    SaveLayerUndoOnce(ieuLayer);
    AutoScrollWhileDragging();
    ResizeLayerByGrip(X, Y, (Shift & ShiftBit(ssAlt)) != 0 || ForceConstrain);
    TIELayer& Layer = GetCurrentLayer();
    SetInteractionHint(IntText(Layer.GetWidth()) + L" x " + IntText(Layer.GetHeight()), X, Y, L"0000 x 0000");
    Layer.CachedAlpha.reset();
    Update();
    LayerNotify(FCurrentLayer, ielResizing);
  }
}

// Works in two stages: Constrain first replaces the mouse point by one that keeps the proportions,
// then the edges belonging to the grip are moved to that point in bitmap coordinates.
void TImagingView::ResizeLayerByGrip(std::int32_t X, std::int32_t Y, bool Constrain) {
  TIELayer& Layer = GetCurrentLayer();
  // A local copy, because Constrain may turn a side grip into a corner grip for this step while
  // FLayerGrip must go on naming the grip being held.
  std::int32_t Grip = FLayerGrip;
  if (Constrain) {
    // The mouse is moved onto the line that keeps the bitmap's proportions,
    // measured in window pixels from the box the drag started from.
    const TRect& Box = FGripStartDrawn;
    const TIEBitmap& Bitmap = *Layer.LayerBitmap;
    const long double Ratio =
        static_cast<long double>(Bitmap.GetHeight()) / std::max<std::int32_t>(1, Bitmap.GetWidth());
    switch (Grip) {
      // For a box from (100, 50) to (300, 150) and a ratio of 0.5, X = 200 leaves a width of 100,
      // so the height is 50 and Y becomes 100.
      case ieTopLeft: Y = Box.Bottom - TruncLimited((Box.Right - X) * Ratio); break;
      case ieBottomRight:
      case ieRightSide:
        Y = Box.Top + TruncLimited((X - Box.Left) * Ratio);
        Grip = ieBottomRight;
        break;
      case ieTopRight: Y = Box.Bottom - TruncLimited((X - Box.Left) * Ratio); break;
      case ieBottomLeft:
      case ieLeftSide:
        Y = Box.Top + TruncLimited((Box.Right - X) * Ratio);
        Grip = ieBottomLeft;
        break;
      // The top and bottom grips lead with Y, so X is derived from the height by dividing by the
      // ratio.
      case ieTopSide:
        X = Box.Right - TruncLimited((Box.Bottom - Y) / Ratio);
        Grip = ieTopLeft;
        break;
      case ieBottomSide:
        X = Box.Left + TruncLimited((Y - Box.Top) / Ratio);
        Grip = ieBottomRight;
        break;
      default: break;
    }
  }
  const std::int32_t W = Layer.GetWidth(), H = Layer.GetHeight();
  const std::int32_t BX = ClientToBitmapX(X), BY = ClientToBitmapY(Y);
  std::int32_t NewW = W, NewH = H;
  // The right edge, LeftPos + W, stays in place: from position 40 and width 100, a mouse at 60
  // gives width 80 and position 60. When the width is held at 1, LeftPos is left alone.
  const auto MoveLeftEdge = [&] {
    NewW = std::max(1, Layer.LeftPos + W - BX);
    if (NewW > 1) Layer.LeftPos = BX;
  };
  const auto MoveTopEdge = [&] {
    NewH = std::max(1, Layer.TopPos + H - BY);
    if (NewH > 1) Layer.TopPos = BY;
  };
  // The right and bottom edges change only the size, never the position, measured from the box
  // saved at mouse down.
  const auto MoveRightEdge = [&] { NewW = std::max(1, BX - ClientToBitmapX(FGripStartDrawn.Left)); };
  const auto MoveBottomEdge = [&] { NewH = std::max(1, BY - ClientToBitmapY(FGripStartDrawn.Top)); };
  switch (Grip) {
    case ieTopLeft:
      MoveLeftEdge();
      MoveTopEdge();
      break;
    case ieTopRight:
      NewW = std::max(1, BX - Layer.LeftPos);
      MoveTopEdge();
      break;
    case ieBottomRight:
      MoveRightEdge();
      MoveBottomEdge();
      break;
    case ieBottomLeft:
      MoveLeftEdge();
      MoveBottomEdge();
      break;
    // Works by the distance since the previous mouse point: a DX of 10 turns width 100 into 90 and
    // moves LeftPos by 10, which keeps the right edge still.
    case ieLeftSide: {
      const std::int32_t DX = BX - ClientToBitmapX(FPrevRaw.X);
      NewW = std::max(1, W - DX);
      if (NewW > 1) Layer.LeftPos += DX;
      break;
    }
    case ieRightSide: MoveRightEdge(); break;
    case ieTopSide: MoveTopEdge(); break;
    case ieBottomSide: NewH = std::max(1, H + BY - ClientToBitmapY(FPrevRaw.Y)); break;
    // Any other grip returns before the overrides are written, so the size stays untouched.
    default: return;
  }
  // Only the size at which the layer is shown changes; the bitmap's pixels are not resampled here.
  Layer.WidthOverride = NewW;
  Layer.HeightOverride = NewH;
}

void TImagingView::LayerMouseHover(std::int32_t X, std::int32_t Y) {
  const bool Rotating = HasMouseInteract(FMouseInteract, miRotateLayers);
  if (Rotating && GetLayerGripAt(X, Y) == ieRotationCenter) {
    // Grips count from 1 and the cursor table from 0.
    SetTemporaryCursor(LayerGripCursors[ieRotationCenter - 1]);
  } else if (Rotating && !IsPointInLayer(X, Y, FCurrentLayer)) {
    // Turning arrows by the mouse's quadrant around the pivot.
    const TPoint Pivot = LayerPivotOnClient(GetCurrentLayer());
    if (X < Pivot.X) {
      SetTemporaryCursor(Y < Pivot.Y ? 1814 : 1811);
    } else {
      SetTemporaryCursor(Y < Pivot.Y ? 1812 : 1813);
    }
  } else if (HasMouseInteract(FMouseInteract, miResizeLayers) || HasMouseInteract(FMouseInteract, miMoveLayers)) {
    TIEGrip Grip = ieNone;
    // A locked layer reports no grip, matching LayerMouseDrag, which will not resize it.
    if (HasMouseInteract(FMouseInteract, miResizeLayers) && !GetCurrentLayer().EditLocked) Grip = GetLayerGripAt(X, Y);
    const std::int32_t Under = HasMouseInteract(FMouseInteract, miMoveLayers) ? LayerAtPoint(X, Y, true) : -1;
    if (Grip != ieNone && Grip != ieRotationCenter) {
      SetTemporaryCursor(LayerGripCursors[static_cast<std::size_t>(Grip - 1)]);
    } else if (Under >= 0 && GetLayer(Under).Pickable && !GetLayer(Under).EditLocked) {
      SetTemporaryCursor(ViewMoveCursor);
    } else {
      RestoreCursor();
    }
  } else {
    RestoreCursor();
  }
}

// Sends the closing notification only if the drag changed something. Handlers run before the drag
// state is cleared, so they still see which layer was dragged.
void TImagingView::LayerMouseUp() {
  if (FMovingLayer >= 0) {
    RestoreCursor();
    if (FLayerMoved) LayerNotify(FMovingLayer, ielMoved);
    Invalidate();
  }
  const bool MouseMoved = FDragMoved;
  if (FRotatingLayer >= 0) {
    if (MouseMoved) LayerNotify(FRotatingLayer, ielRotated);
    Invalidate();
  }
  if (FLayerGrip != ieNone) {
    if (MouseMoved) LayerNotify(FCurrentLayer, ielResized);
    Update();
  }
  // Index 0 is a real layer, so -1 stands for none.
  FMovingLayer = FRotatingLayer = FPivotLayer = -1;
  FLayerGrip = ieNone;
  FLayerMoved = false;
}
