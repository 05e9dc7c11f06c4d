#include <iterator>

#include "aframek.h"

namespace {

// In the order of TAframekStyle.
constexpr TCopyMode RasterOperations[] = {cmBlackness,   cmDstInvert, cmMergeCopy, cmMergePaint, cmNotSrcCopy,
                                          cmNotSrcErase, cmPatCopy,   cmPatInvert, cmPatPaint,   cmSrcAnd,
                                          cmSrcCopy,     cmSrcErase,  cmSrcInvert, cmSrcPaint,   cmWhiteness};
static_assert(std::size(RasterOperations) == gsWhiteness + 1);

// Move by the caption area: the window system drags the window with the
// mouse until the button is released.
constexpr WPARAM MoveByCaption = SC_MOVE | HTCAPTION;

}  // namespace

TAframek::TAframek(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csReplicatable;
  SetBounds(Left(), Top(), 100, 100);
  SetColor(clWhite);
}

void TAframek::SetStyle(TAframekStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  RecreateWnd();
}

void TAframek::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  RecreateWnd();
}

void TAframek::ColorChanged() {
  TCustomControl::ColorChanged();
  RecreateWnd();
}

void TAframek::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The windows beneath are painted first and show through.
  Params.ExStyle |= WS_EX_TRANSPARENT;
}

void TAframek::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING:
    case WM_SIZE:
      // What lies beneath changes with the place: the whole frame is painted again.
      Invalidate();
      TCustomControl::Dispatch(Message);
      return;
    case WM_PAINT:
      RefreshBeneath();
      TCustomControl::Dispatch(Message);
      return;
    case WM_ERASEBKGND:
      // Erasing would hide what lies beneath.
      Message.Result = 0;
      return;
    case WM_MOVE:
      TCustomControl::Dispatch(Message);
      if (FMoving) {
        FMoving = false;
        if (Parent() != nullptr) Parent()->Realign();
        if (OnMove) OnMove(this);
      }
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TAframek::RefreshBeneath() {
  // The parent paints what it shows beneath its own painting first; the
  // frame's own earlier picture would otherwise count as what lies beneath.
  if (FRefreshingBeneath || Parent() == nullptr || !Parent()->HandleAllocated()) return;
  RECT Update;
  if (!GetUpdateRect(Handle(), &Update, FALSE)) return;
  MapWindowPoints(Handle(), Parent()->Handle(), reinterpret_cast<POINT*>(&Update), 2);
  FRefreshingBeneath = true;
  RedrawWindow(Parent()->Handle(), &Update, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  FRefreshingBeneath = false;
}

void TAframek::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  // The press of a double-click arrives after the double-click's own work,
  // a dialog perhaps, which took the button's release: a drag begun now
  // would follow the pointer with no button held.
  if (Align() != alNone || (Shift & ShiftBit(ssDouble)) != 0) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  FMoving = true;
  // The window system's drag takes the mouse itself.
  ReleaseCapture();
  SendMessageW(Handle(), WM_SYSCOMMAND, MoveByCaption, 0);
}

void TAframek::Paint() {
  // Only the part being painted, which the parent's client area bounds: a
  // frame scaled far past the preview costs no more than the preview.
  RECT Clip{};
  if (GetClipBox(Canvas().Handle(), &Clip) == ERROR || IsRectEmpty(&Clip)) {
    if (OnPaint) OnPaint(this);
    return;
  }
  const TRect Painted{Clip.left, Clip.top, Clip.right, Clip.bottom};
  const TRect Area{0, 0, Painted.Right - Painted.Left, Painted.Bottom - Painted.Top};
  FBitmap.SetSize(Area.Right, Area.Bottom);
  TCanvas& Composed = FBitmap.Canvas();
  Composed.Brush().SetStyle(bsSolid);
  Composed.Brush().SetColor(Color());
  Composed.FillRect(Area);
  // The window holds what lies beneath it; with gsSrcAnd over white that is
  // the background itself, other styles invert or mix it.
  Composed.SetCopyMode(RasterOperations[FStyle]);
  Composed.CopyRect(Area, Canvas(), Painted);
  if (FCtl3D) {
    // Around the whole frame, of which the bitmap holds the painted part.
    RECT Edge{-Painted.Left, -Painted.Top, Width() - Painted.Left, Height() - Painted.Top};
    DrawEdge(Composed.Handle(), &Edge, BDR_RAISEDINNER, BF_RECT);
  }
  TCanvas& Target = Canvas();
  Target.Pen().SetMode(pmCopy);
  Target.Pen().SetStyle(psSolid);
  Target.Draw(Painted.Left, Painted.Top, FBitmap);
  if (OnPaint) OnPaint(this);
}
