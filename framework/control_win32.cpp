/*
 * Implements what controls share whether or not they have a window: placement, settings taken from
 * the parent, repainting, sibling order and mouse input. A message passes from DeliverMessage
 * through the replaceable window procedure to WndProc and Dispatch, and mouse messages go on to
 * HandleMouse, which calls the virtual methods that fire the events. Visible changes work through
 * the parent, which realigns its children and whose window is invalidated, so without a parent
 * these steps are skipped.
 */
#include <windowsx.h>

#include "application.h"
#include "controls.h"
#include "forms.h"
#include "menus.h"

// With Alt up, MK_SHIFT and MK_LBUTTON together give bits 0 and 3, a set of 9.
TShiftState MouseShiftState(WPARAM Keys) {
  TShiftState Shift = 0;
  if ((Keys & MK_SHIFT) != 0) Shift |= ShiftBit(ssShift);
  if ((Keys & MK_CONTROL) != 0) Shift |= ShiftBit(ssCtrl);
  if ((Keys & MK_LBUTTON) != 0) Shift |= ShiftBit(ssLeft);
  if ((Keys & MK_RBUTTON) != 0) Shift |= ShiftBit(ssRight);
  if ((Keys & MK_MBUTTON) != 0) Shift |= ShiftBit(ssMiddle);
  // The flags of a mouse message do not include Alt, so it is read from the key state, which is
  // negative while the key is down.
  if (GetKeyState(VK_MENU) < 0) Shift |= ShiftBit(ssAlt);
  return Shift;
}

TShiftState KeyboardShiftState() {
  TShiftState Shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) Shift |= ShiftBit(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) Shift |= ShiftBit(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) Shift |= ShiftBit(ssAlt);
  return Shift;
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FWindowProc([this](TMessage& Message) { WndProc(Message); }) {
  FFont.OnChanged = [this](TGraphicsObject&) {
    // A change that does not come from ParentFontChanged is the control's own, so it stops
    // following the parent.
    if (!FTakingParentFont) FParentFont = false;
    FontChanged();
  };
}

TControl::~TControl() {
  MarkDestroying();
  if (FParent != nullptr) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw Exception("A control cannot have itself as its parent");
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (AParent != nullptr) AParent->InsertControl(this);
  ParentFontChanged();
}

void TControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Marks the old rectangle while the fields still hold it; the default BoundsChanged then marks
  // the new one.
  if (!Loading()) Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (Loading()) return;
  BoundsChanged();
  // The parent places its children again: an aligned child's neighbours
  // move, and a scrolling parent measures its content.
  if (FParent != nullptr) FParent->Realign();
}

// The difference between width and client width is the frame's share: width 200 with client width
// 184 and a Value of 300 gives 316.
void TControl::SetClientWidth(std::int32_t Value) { SetWidth(Value + FWidth - ClientWidth()); }

void TControl::SetClientHeight(std::int32_t Value) { SetHeight(Value + FHeight - ClientHeight()); }

TPoint TControl::ClientToScreen(TPoint Point) const {
  // A window converts the point itself, and Handle makes that window if it does not exist yet,
  // hence the const_cast.
  if (const auto* Window = dynamic_cast<const TWinControl*>(this)) {
    POINT P{Point.X, Point.Y};
    ::ClientToScreen(const_cast<TWinControl*>(Window)->Handle(), &P);
    return TPoint{P.x, P.y};
  }
  if (FParent == nullptr) return Point;
  // Shifts the point into the parent's coordinates and climbs until a window is reached: (3, 4) in
  // a control at (10, 20) becomes (13, 24).
  return FParent->ClientToScreen(TPoint{Point.X + FLeft, Point.Y + FTop});
}

TPoint TControl::ScreenToClient(TPoint Point) const {
  const TPoint Origin = ClientToScreen(TPoint{0, 0});
  return TPoint{Point.X - Origin.X, Point.Y - Origin.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  if (FParent != nullptr) FParent->Realign();
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  VisibleChanged();
}

void TControl::VisibleChanged() {
  if (FParent == nullptr) return;
  // Only an aligned control takes room from its siblings, so the others change visibility without
  // a new layout.
  if (FAlign != alNone) FParent->Realign();
  // Shown or hidden, the area the control covers needs painting.
  if (FParent->HandleAllocated()) {
    const RECT Area{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
    InvalidateRect(FParent->Handle(), &Area, TRUE);
  }
}

bool TControl::Showing() const {
  if (!FVisible) return false;
  // The topmost control counts as showing only if it is a form; a control without a parent is not
  // on screen.
  return FParent == nullptr ? dynamic_cast<const TCustomForm*>(this) != nullptr : FParent->Showing();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  EnabledChanged();
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  BiDiModeChanged();
}

void TControl::SetParentFont(bool Value) {
  // There is no test for an unchanged value, so setting true again copies the parent's font
  // afresh.
  FParentFont = Value;
  if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || FParent == nullptr) return;
  // Assigning the font can fire OnChanged, which would turn FParentFont off without this flag. It
  // is reset on an exception too, or later changes of the control's own font would be taken for
  // the parent's.
  FTakingParentFont = true;
  try {
    FFont.Assign(&FParent->Font());
  } catch (...) {
    FTakingParentFont = false;
    throw;
  }
  FTakingParentFont = false;
}

void TControl::FontChanged() { Invalidate(); }

TColor TControl::Color() const { return FParentColor && FParent != nullptr ? FParent->Color() : FColor; }

void TControl::SetColor(TColor Value) {
  // Setting the stored colour again still matters while the parent's is in use, because it ends
  // the following.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  ColorChanged();
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  ColorChanged();
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  // Asks the menu to report its destruction, so that Notification can clear the pointer before it
  // dangles.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

bool TControl::ShowHint() const {
  if (FParentShowHint && FParent != nullptr) return FParent->ShowHint();
  return FShowHint;
}

void TControl::SetShowHint(bool Value) {
  FShowHint = Value;
  FParentShowHint = false;
}

void TControl::SetTextValue(const std::wstring& Value) {
  if (Value == FText) return;
  FText = Value;
  Invalidate();
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage Message{Msg, WParam, LParam, 0};
  DeliverMessage(Message);
  return Message.Result;
}

void TControl::DeliverMessage(TMessage& Message) const {
  // A procedure that replaces FWindowProc during the call would otherwise destroy the function
  // object that is running.
  const TWndMethod Procedure = FWindowProc;
  Procedure(Message);
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE: HandleMouse(Message); return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (Application != nullptr) Application->HintMouseLeave(this);
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    default: DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage& Message) { Message.Result = 0; }

void TControl::HandleMouse(TMessage& Message) {
  // The coordinates are signed: with the mouse captured, a point left of the control can be -5,
  // which an unsigned read would turn into 65531.
  const std::int32_t X = GET_X_LPARAM(Message.LParam);
  const std::int32_t Y = GET_Y_LPARAM(Message.LParam);
  TShiftState Shift = MouseShiftState(Message.WParam);
  TMouseButton Button = mbLeft;
  switch (Message.Msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: Button = mbRight; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: Button = mbMiddle; break;
    default: break;
  }
  // The platform's handling (a standard control's own) comes first, as the
  // control reports what it did.
  DefaultHandler(Message);
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      if (Application != nullptr) Application->HintMouseMessage(this);
      MouseMove(Shift, X, Y);
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      // The platform sends a double-click message in place of the second press, so it falls
      // through to the press handling. Without csDoubleClicks it is reported as an ordinary press.
      if ((FControlStyle & csDoubleClicks) != 0) {
        Shift |= ShiftBit(ssDouble);
        if (Button == mbLeft) DblClick();
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (Button == mbLeft && (FControlStyle & csClickEvents) != 0) FClicking = true;
      MouseDown(Button, Shift, X, Y);
      break;
    default: {
      const bool Clicked = Button == mbLeft && FClicking;
      // Cleared before the handlers run, so a press counts for one click at most.
      if (Button == mbLeft) FClicking = false;
      MouseUp(Button, Shift, X, Y);
      const TRect Client = ClientRect();
      // The right and bottom edges are outside: a client width of 80 accepts X from 0 to 79.
      // Releasing elsewhere cancels the click.
      if (Clicked && X >= Client.Left && X < Client.Right && Y >= Client.Top && Y < Client.Bottom) Click();
    }
  }
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::Invalidate() {
  // Testing HandleAllocated first keeps a mere repaint request from creating the parent's window,
  // which Handle would do.
  if (FParent == nullptr || !FParent->HandleAllocated()) return;
  const RECT Area{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
  // An opaque control covers its whole area itself, so the background is not erased.
  InvalidateRect(FParent->Handle(), &Area, (FControlStyle & csOpaque) == 0);
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  // Paints everything pending in the parent's window, not just this control's area.
  if (FParent != nullptr && FParent->HandleAllocated()) UpdateWindow(FParent->Handle());
}

void TControl::BringToFront() {
  if (FParent == nullptr) return;
  std::vector<TControl*>& Siblings = FParent->FControls;
  std::erase(Siblings, this);
  // The end of the list is the front and its beginning the back, matching the window order set
  // below.
  Siblings.push_back(this);
  if (auto* Window = dynamic_cast<TWinControl*>(this); Window != nullptr && Window->HandleAllocated()) {
    // The flags make the zero position and size ignored, so only the stacking order changes and
    // the focus stays put.
    SetWindowPos(Window->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

void TControl::SendToBack() {
  if (FParent == nullptr) return;
  std::vector<TControl*>& Siblings = FParent->FControls;
  std::erase(Siblings, this);
  Siblings.insert(Siblings.begin(), this);
  if (auto* Window = dynamic_cast<TWinControl*>(this); Window != nullptr && Window->HandleAllocated()) {
    SetWindowPos(Window->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

TCustomForm* TControl::ParentForm() const {
  const TControl* Control = this;
  while (Control->FParent != nullptr) Control = Control->FParent;
  // The climb ends at the outermost control, so a form placed inside another yields the outer one,
  // and a root that is not a form yields nullptr.
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(Control));
}
