/*
 * Runs the message cycle of a skinned control. HandleMessage asks Skins first, then calls
 * PreHandler, the control's own procedure through CallPrevious, and PostHandler, which updates the
 * hot and pressed flags and repaints through Repaint and the derived Paint. The drawing helpers
 * serve those painters and work directly on the control's client device context. A shared flag,
 * cleared by the destructor, tells a running HandleMessage that its object is gone.
 */
#include "application.h"
#include "graphics.h"
#include "windowpaint.h"
#include "zizizarcontrol.h"
#include "zizizarengine.h"
#include "zizizarwindow.h"

TzizIzarControl::TzizIzarControl(TzizIzarWindow& Window) : FWindow(Window), FAlive(std::make_shared<bool>(true)) {}

TzizIzarControl::~TzizIzarControl() { *FAlive = false; }

TzizIzarEngine& TzizIzarControl::Engine() const { return FWindow.Engine(); }

// The destroying state is tested first, so an engine that is going away is not asked whether it
// skins.
bool TzizIzarControl::Skins() const { return (Engine().ComponentState() & csDestroying) == 0 && Engine().IsSkinning(); }

void TzizIzarControl::HandleMessage(TMessage& Message) {
  if (!Skins()) {
    CallPrevious(Message);
    return;
  }
  // Starts as true so that the control still gets its message when PreHandler throws.
  bool OwnProcedure = true;
  try {
    OwnProcedure = PreHandler(Message);
  } catch (...) {
    HandleApplicationException(nullptr);
  }
  if (OwnProcedure) {
    // This copy keeps the flag in existence after the object is freed. Once CallPrevious returns,
    // the flag must be tested before any member is touched, FDetached included.
    const std::shared_ptr<bool> Alive = FAlive;
    CallPrevious(Message);
    if (!*Alive) return;
  }
  if (FDetached) return;
  try {
    PostHandler(Message);
  } catch (...) {
    HandleApplicationException(nullptr);
  }
}

void TzizIzarControl::Repaint() {
  if (Engine().IsSkinning()) Paint();
}

void TzizIzarControl::DrawBitmapAndText(TBitmap& Bitmap, const std::wstring& Text, const TRect& Rect, TFont* Font) {
  const HWND Control = GetHandle();
  const HDC DC = Control != nullptr ? GetDC(Control) : nullptr;
  if (DC == nullptr) return;
  const TRect Bounds = GetBounds();
  // Source and target offsets are equal, so Bitmap has to hold its picture in the control's own
  // coordinates.
  BitBlt(DC, Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top, Bitmap.Canvas().Handle(),
         Bounds.Left, Bounds.Top, SRCCOPY);
  if (!Text.empty()) {
    SetBkMode(DC, TRANSPARENT);
    if (Font != nullptr) {
      SelectObject(DC, Font->Handle());
      SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Font->Color())));
    }
    // Comes after the font's colour so that grey wins while the control is disabled.
    if (!GetEnabled()) SetTextColor(DC, RGB(0x80, 0x80, 0x80));
    RECT Place{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    if (FPressed) OffsetRect(&Place, 1, 1);
    DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &Place, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  ReleaseDC(Control, DC);
}

void TzizIzarControl::DrawBitmapAt(TBitmap& Bitmap, TPoint Point) {
  const HWND Control = GetHandle();
  const HDC DC = Control != nullptr ? GetDC(Control) : nullptr;
  if (DC == nullptr) return;
  BitBlt(DC, Point.X, Point.Y, Bitmap.Width(), Bitmap.Height(), Bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
  ReleaseDC(Control, DC);
}

void TzizIzarControl::PostHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case SKM_REPAINT: Repaint(); break;
    case WM_KEYDOWN:
      // In each case the flags change before Repaint, so that Paint sees the new state, and the
      // hook for derived classes runs last.
      if (IsPressKey(Message.WParam)) FPressed = true;
      Repaint();
      KeyDown(Message.WParam);
      break;
    case WM_KEYUP:
      if (IsPressKey(Message.WParam)) FPressed = false;
      Repaint();
      KeyUp(Message.WParam);
      break;
    case WM_LBUTTONDOWN:
      FPressed = true;
      Repaint();
      MouseDown();
      break;
    case WM_LBUTTONUP:
      FPressed = false;
      Repaint();
      MouseUp();
      break;
    case SKM_QUERYSKINNED: Message.Result = 1; break;
    case CM_MOUSEENTER:
      FHot = true;
      Repaint();
      MouseEnter();
      break;
    case CM_MOUSELEAVE:
      FHot = false;
      // Leaving ends the press too, so the control is not left drawn as pressed when the button is
      // released elsewhere.
      FPressed = false;
      Repaint();
      MouseLeave();
      break;
    default: break;
  }
}

// Returning false only skips CallPrevious; PostHandler still follows for the same message.
bool TzizIzarControl::PassesOwnPainting(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return false;
    case WM_PAINT: {
      // Without validating the window, the system would keep sending WM_PAINT.
      const TWindowPaint Painting(GetHandle());
      Paint();
      Message.Result = 0;
      return false;
    }
    default: return true;
  }
}
