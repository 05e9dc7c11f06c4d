#include <windowsx.h>

#include <utility>

#include "graphics.h"
#include "windowpaint.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarslicing.h"
#include "zizizarwndbutton.h"

namespace {

// The key was already down: the message repeats a held key.
bool IsRepeat(LPARAM KeyData) { return (KeyData & (LPARAM{1} << 30)) != 0; }

}  // namespace

void TzizIzarWndButton::Init() {
  FClickPending = false;
  FLeaveTimer = std::make_unique<TTimer>(nullptr);
  FLeaveTimer->SetInterval(LeaveTimerInterval);
  FLeaveTimer->SetOnTimer([this](TObject*) { LeaveTimerTick(); });
}

void TzizIzarWndButton::SkinStateChanged() {
  if (!Engine().IsSkinning()) EndPress();
}

void TzizIzarWndButton::Detached() {
  EndPress();
  FLeaveTimer.reset();
  TzizIzarControlWnd::Detached();
}

void TzizIzarWndButton::LeaveTimerTick() {
  const HWND Button = GetHandle();
  if (!Hot() || Button == nullptr) return;
  POINT Cursor;
  RECT Bounds;
  if (!GetCursorPos(&Cursor) || !GetWindowRect(Button, &Bounds)) return;
  // The window's edges count as inside.
  if (Cursor.x >= Bounds.left && Cursor.x <= Bounds.right && Cursor.y >= Bounds.top && Cursor.y <= Bounds.bottom) {
    return;
  }
  SetHot(false);
  SetPressed(false);
  Repaint();
}

bool TzizIzarWndButton::Contains(LPARAM Position) const {
  RECT Client;
  GetClientRect(GetHandle(), &Client);
  return PtInRect(&Client, POINT{GET_X_LPARAM(Position), GET_Y_LPARAM(Position)}) != FALSE;
}

bool TzizIzarWndButton::PreHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (Message.WParam != VK_RETURN && Message.WParam != VK_SPACE) return true;
      // Return clicks at once, as a dialog's default button does; space
      // shows the button pressed and clicks when it goes up.
      if (!IsRepeat(Message.LParam)) {
        if (Message.WParam == VK_RETURN) {
          Click();
        } else {
          FSpaceDown = true;
        }
      }
      Message.Result = 0;
      return false;
    case WM_MOUSEMOVE: {
      // While a press holds the mouse, moves off the button reach it too:
      // it looks pressed only while the mouse is on it.
      const bool Inside = Contains(Message.LParam);
      const bool WasHot = Hot(), WasPressed = Pressed();
      SetHot(Inside);
      if (FClickPending) SetPressed(Inside);
      // The mouse moves often: the button is painted again only when its look changes.
      if (Hot() != WasHot || Pressed() != WasPressed) Repaint();
      // The button's own handling never saw the press.
      return !FClickPending;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetPressed(true);
      Repaint();
      Message.Result = 0;
      return false;
    case WM_KILLFOCUS:
      // A space press ends with the focus, without a click.
      if (std::exchange(FSpaceDown, false)) SetPressed(false);
      [[fallthrough]];
    case WM_SETFOCUS:
      Repaint();
      Message.Result = 0;
      return false;
    case WM_PAINT: {
      const TWindowPaint Painting(GetHandle());
      Paint();
      Message.Result = 0;
      return false;
    }
    case WM_ERASEBKGND: Repaint(); return true;
    default: return true;
  }
}

void TzizIzarWndButton::PostHandler(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) FReleasedInside = Contains(Message.LParam);
  TzizIzarControlWnd::PostHandler(Message);
  switch (Message.Msg) {
    case WM_SETFOCUS: Repaint(); break;
    // The second press of a double click presses the button as the first did.
    case WM_LBUTTONDBLCLK: MouseDown(); break;
    case WM_CAPTURECHANGED:
      if (FClickPending && reinterpret_cast<HWND>(Message.LParam) != GetHandle()) {
        EndPress();
        Repaint();
      }
      break;
    default: break;
  }
}

void TzizIzarWndButton::MouseDown() {
  const HWND Button = GetHandle();
  SetFocus(Button);
  FClickPending = true;
  // The release comes here wherever it happens, to be told from one on the button.
  SetCapture(Button);
}

void TzizIzarWndButton::MouseUp() {
  const bool Clicks = FClickPending && FReleasedInside;
  EndPress();
  if (Clicks) Click();
}

void TzizIzarWndButton::EndPress() {
  FClickPending = false;
  SetPressed(false);
  const HWND Button = GetHandle();
  if (Button != nullptr && GetCapture() == Button) ReleaseCapture();
}

void TzizIzarWndButton::KeyUp(WPARAM Key) {
  if (Key != VK_SPACE || !std::exchange(FSpaceDown, false)) return;
  if (GetFocus() == GetHandle() && GetEnabled() && Engine().IsSkinning()) Click();
}

void TzizIzarWndButton::Click() const {
  const HWND Button = GetHandle();
  if (Button == nullptr) return;
  PostMessageW(GetParent(Button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Button), BN_CLICKED),
               reinterpret_cast<LPARAM>(Button));
}

void TzizIzarWndButton::Paint() {
  const HWND Button = GetHandle();
  const std::int32_t W = WindowWidth(), H = WindowHeight();
  if (Button == nullptr || W <= 0 || H <= 0) return;
  const TRect Whole{0, 0, W, H};
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(W, H);
  FillRectColor(Picture.Canvas(), Whole, Engine().GetFormBackgroundColor());
  TBitmap& Frame = Engine().SkinBitmap("ButtonImage", Pressed() ? 3 : Hot() ? 2 : 1, 3);
  DrawNineSlice(Frame, Picture.Canvas(), Whole, Engine().GetSkinBoolean("ButtonTransparentBool"));
  if (GetFocus() == Button) {
    RECT Focus{5, 5, W - 5, H - 5};
    if (Pressed()) OffsetRect(&Focus, 1, 1);
    DrawFocusRect(Picture.Canvas().Handle(), &Focus);
  }
  TFont Font;
  AssignMenuFont(Font);
  DrawBitmapAndText(Picture, WindowText(), Whole, &Font);
}
