/*
 * Drives the life of a skinned window and the handling of its messages. Start hooks the window,
 * attaches the child controls and applies the skin; Finish undoes this in an order that keeps the
 * hook in place while the skin comes off. Messages enter through Deliver, which counts nesting so
 * that a released object is freed only after the outermost one returns. While the engine skins,
 * SkinnedMessage adjusts or answers a message, passes it to the previous procedure and lets
 * FrameAfter repaint, set the client area or act on a click.
 */
#include <windowsx.h>

#include <algorithm>

#include "application.h"
#include "menus.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarwindow.h"

// Only records its arguments: hooking calls virtual methods of the derived class, which are not
// available until that class is constructed, so it waits for Start.
TzizIzarWindow::TzizIzarWindow(bool IsDialog, TzizIzarEngine& Engine)
    : FEngine(Engine), FIsDialog(IsDialog), FSkinned(Engine.IsSkinning()) {}

// Attach comes first because the later steps need the window handle, and the skin last, so that
// the controls already exist when it is applied.
void TzizIzarWindow::Start(HWND Window) {
  Attach(Window);
  AttachChildren();
  SetSkinned(FEngine.IsSkinning());
}

void TzizIzarWindow::Finish() {
  if (FFinishing) return;
  // Set before the skin comes off, so that messages caused by that, such as the frame calculation,
  // go straight to the previous procedure. It also makes the second call, from a derived
  // destructor after Release, do nothing.
  FFinishing = true;
  // The window, if it still exists, gets its own looks back.
  if (IsWindow(WindowHandle())) SetSkinned(false);
  DetachChildren();
  Detach();
}

void TzizIzarWindow::Release(std::unique_ptr<TzizIzarWindow> Window) {
  Window->Finish();
  // With no message in progress the unique_ptr frees the object on return. Otherwise ownership
  // passes to Deliver, which deletes it when FDepth is back at 0.
  if (Window->FDepth > 0) {
    TzizIzarWindow* Busy = Window.release();
    Busy->FOrphaned = true;
  }
}

void TzizIzarWindow::Deliver(TzizIzarWindow& Window, TMessage& Message) {
  ++Window.FDepth;
  try {
    Window.WndProc(Message);
  } catch (...) {
    HandleApplicationException(nullptr);
  }
  // Messages nest: if an inner one at depth 2 releases the object, its return brings the count to
  // 1 and the outer return to 0, where the object is deleted. Nothing may touch Window after that.
  if (--Window.FDepth == 0 && Window.FOrphaned) delete &Window;
}

// The wish is stored even when the method returns early, so that Initialize at the first paint
// applies the latest value.
void TzizIzarWindow::SetSkinned(bool Value) {
  FSkinned = Value;
  if (FInitialized) {
    ApplySkin();
    if (Value) UpdateRegion();
    return;
  }
  // A plain window that is not shown yet is measured at its first paint,
  // once the platform has given it its final size.
  if (!IsWindowVisible(WindowHandle()) && !IsFrameworkForm()) return;
  Initialize();
}

void TzizIzarWindow::Initialize() {
  Measure();
  // Must be set before SetSkinned is called again, or the two methods would call each other
  // without end.
  FInitialized = true;
  SetSkinned(FSkinned);
}

void TzizIzarWindow::SetHasTitleBar(bool Value) {
  FHasTitleBar = Value;
  RecomputeFrame();
  PaintFrame();
}

void TzizIzarWindow::SetHasBorder(bool Value) {
  FHasBorder = Value;
  RecomputeFrame();
  PaintFrame();
}

void TzizIzarWindow::RecomputeFrame() const {
  if (FWindowGoing) return;
  // Position, size and order stay as they are; SWP_FRAMECHANGED alone makes the platform send
  // WM_NCCALCSIZE, where the new frame is computed.
  SetWindowPos(WindowHandle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TzizIzarWindow::TellControlsSkinChanged() {
  for (const auto& Control : FControls) {
    // One control's failure does not keep the others from hearing.
    try {
      Control->SkinStateChanged();
    } catch (...) {
      HandleApplicationException(nullptr);
    }
  }
}

// The system commands are posted, so they run after the title bar message that caused them has
// been handled, and the window's own procedure sees them like any system menu choice.
void TzizIzarWindow::CloseWindow() const { PostMessageW(WindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0); }

void TzizIzarWindow::MinimizeWindow() const { PostMessageW(WindowHandle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }

void TzizIzarWindow::ShowContextHelp() const { PostMessageW(WindowHandle(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0); }

void TzizIzarWindow::ToggleMaximize() const {
  const HWND Window = WindowHandle();
  // Tested before the maximize button, so a minimized or maximized window can be restored even if
  // no such button was painted.
  if (IsZoomed(Window) || IsIconic(Window)) {
    PostMessageW(Window, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (FMaximizeShown) {
    PostMessageW(Window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  }
}

void TzizIzarWindow::PopupSystemMenu() {
  POINT Origin{0, 0};
  ClientToScreen(WindowHandle(), &Origin);
  // A client origin left of the screen's zero is pulled in, for example from -4 to 0; the vertical
  // position is kept.
  PopupSystemMenu(TPoint{std::max<std::int32_t>(Origin.x, 0), Origin.y});
}

void TzizIzarWindow::PopupSystemMenu(TPoint ScreenPoint) {
  // The menu belongs to the engine and serves its windows in turn, so it must learn which one it
  // acts for before it opens.
  FEngine.SetSystemMenuWindow(this);
  FEngine.GetSystemMenu()->Popup(ScreenPoint.X, ScreenPoint.Y);
}

std::wstring TzizIzarWindow::GetCaption() const { return WindowTextOf(WindowHandle()); }

bool TzizIzarWindow::IsMaximizedMDIChild() const { return IsMDIChild() && IsZoomed(WindowHandle()) != FALSE; }

std::int32_t TzizIzarWindow::TitleBarHeight() const { return FHasTitleBar ? FEngine.TitleBarHeight() : 0; }

void TzizIzarWindow::WndProc(TMessage& Message) {
  if (!FInitialized && !IsFrameworkForm() && Message.Msg == WM_PAINT && !FFinishing) Initialize();
  if (Message.Msg == 0) return;
  if (Message.Msg == WM_DESTROY && !FFinishing) {
    // The window takes off the skin, and goes back to its own procedure,
    // before its own handling of its end runs; the object goes once this
    // message is done.
    FWindowGoing = true;
    FEngine.UnskinWindow(WindowHandle());
    // If the window was released in the step above, Deliver's count is at least 1, so Release has
    // only marked the object and it still exists for this call.
    CallPrevious(Message);
    return;
  }
  if (FFinishing || !FEngine.IsSkinning()) {
    CallPrevious(Message);
    return;
  }
  SkinnedMessage(Message);
}

void TzizIzarWindow::SkinnedMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT: PaintFrame(); return;
    case WM_PRINT: Print(Message); return;
    case WM_NCLBUTTONDOWN:
      FFramePressed = true;
      // Painting also renews FHotPart, so the tests that follow a PaintFrame call see the part now
      // under the mouse.
      PaintFrame();
      // A press on the caption away from the buttons moves the window; on
      // a button, or on a maximized window, the platform leaves it alone.
      if (Message.WParam == HTCAPTION && (FHotPart != tpNone || IsZoomed(WindowHandle()))) Message.WParam = HTNOWHERE;
      break;
    case WM_NCLBUTTONDBLCLK:
      PaintFrame();
      if (Message.WParam == HTCAPTION && FHotPart == tpNone) {
        ToggleMaximize();
        FFramePressed = false;
        PaintFrame();
        return;
      }
      if (FHotPart == tpIcon) {
        CloseWindow();
        FFramePressed = false;
        return;
      }
      // A double click not handled above reaches the platform as HTNOWHERE, so that it does not
      // act on it a second time.
      Message.WParam = HTNOWHERE;
      break;
    case WM_CTLCOLORDLG: Message.Result = reinterpret_cast<LRESULT>(FEngine.BackgroundBrush()); return;
    default: break;
  }
  if (!BeforeMessage(Message)) return;
  CallPrevious(Message);
  // The previous procedure may have led to Finish, after which the child controls are gone and
  // there is no skinned frame to update.
  if (FFinishing) return;
  switch (Message.Msg) {
    case WM_DESTROY:
    case WM_ACTIVATEAPP:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case CM_RELEASE: return;
    default: break;
  }
  AfterMessage(Message);
  FrameAfter(Message);
}

void TzizIzarWindow::FrameAfter(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      // Only the low word tells the activation; the high word carries the minimized state.
      FFrameActive = LOWORD(Message.WParam) != WA_INACTIVE;
      PaintFrame();
      return;
    case WM_NCCALCSIZE: NonClientCalcSize(Message); return;
    case WM_NCACTIVATE:
      FFrameActive = Message.WParam != 0;
      PaintFrame();
      return;
    case WM_NCMOUSEMOVE:
      if (Message.WParam != HTCAPTION) return;
      if (FFramePressed) {
        PaintFrame();
        // The first painting finds the part under the mouse. Once it has left the buttons the
        // press is dropped, so moving back onto one does not show it pressed, and the second
        // painting shows that.
        if (FHotPart == tpNone) FFramePressed = false;
      }
      PaintFrame();
      return;
    case WM_NCLBUTTONUP:
      FFramePressed = false;
      // The part under the mouse at the release decides, not the one pressed.
      PaintFrame();
      switch (FHotPart) {
        case tpIcon: PopupSystemMenu(); return;
        case tpClose: CloseWindow(); return;
        case tpMaximize: ToggleMaximize(); return;
        case tpMinimize: MinimizeWindow(); return;
        case tpHelp: ShowContextHelp(); return;
        case tpNone: return;
      }
      return;
    case WM_NCRBUTTONDOWN:
      PaintFrame();
      if (Message.WParam == HTCAPTION && FHotPart == tpNone) {
        PopupSystemMenu(TPoint{LOWORD(Message.LParam), HIWORD(Message.LParam)});
      }
      return;
    case WM_SETTEXT: PaintFrame(); return;
    case SKM_QUERYACTIVE: Message.Result = FFrameActive ? 1 : 2; return;
    case SKM_QUERYSKINNED: Message.Result = 1; return;
    case SKM_MENUBARHEIGHT: Message.Result = MenuBarHeight(); return;
    default: return;
  }
}

// Runs after the previous procedure and replaces edges of the client rectangle it computed. For a
// window at 50,100 of 400 by 300, with title bar 30, caption height 23, border width 3 and no
// bottom border height, the border becomes 4 and the client area runs from 54,130 to 446,396. With
// a caption height of 0, the bottom stays as the platform set it, and so does the top when a title
// bar is kept.
void TzizIzarWindow::NonClientCalcSize(TMessage& Message) const {
  // Until the window is measured its frame stays the platform's, so that
  // what is measured is the window as it was.
  if (!FInitialized) return;
  if (Message.WParam == 0) {
    Message.Result = 0;
    return;
  }
  auto* Params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
  const WINDOWPOS& Position = *Params->lppos;
  const int X = Position.x, Y = Position.y, CX = Position.cx, CY = Position.cy;
  RECT& Client = Params->rgrc[0];
  if (IsMaximizedMDIChild()) {
    // The top of its frame's client window.
    Client.top = 0;
  } else if (TitleBarHeight() == 0) {
    Client.top = Y;
  } else if (FCaptionHeight > 0) {
    Client.top = Y + std::max(TitleBarHeight(), FCaptionHeight);
  }
  if (FHasBorder) {
    const std::int32_t Border = std::max(FEngine.FrameBorderWidth(), 4);
    Client.left = X + Border;
    Client.right = X + CX - Border;
    if (FCaptionHeight > 0) {
      Client.bottom = Y + CY - (FEngine.BottomBorderHeight() != 0 ? FEngine.BottomBorderHeight() : Border);
    }
  } else {
    Client.left = X;
    Client.right = X + CX;
    if (FCaptionHeight > 0) Client.bottom = Y + CY;
  }
  // With WVR_VALIDRECTS the platform takes rgrc[1] as the place where the old contents are kept.
  Params->rgrc[1] = Client;
  Message.Result = WVR_VALIDRECTS;
}

void TzizIzarWindow::Print(TMessage& Message) {
  const auto DC = reinterpret_cast<HDC>(Message.WParam);
  if ((Message.LParam & PRF_NONCLIENT) == 0 || !FSkinApplied) {
    CallPrevious(Message);
    return;
  }
  // The skinned frame, then the client area where the frame leaves it.
  PaintFrame(DC);
  RECT Window, Client;
  GetWindowRect(WindowHandle(), &Window);
  GetClientRect(WindowHandle(), &Client);
  MapWindowPoints(WindowHandle(), nullptr, reinterpret_cast<POINT*>(&Client), 2);
  // The window paints its client area within it, whatever it fills.
  const int Saved = SaveDC(DC);
  // Both rectangles are in screen coordinates here, so their difference is the client's place in
  // the window: a window at 100,100 with its client area at 104,130 gives 4,30.
  OffsetViewportOrgEx(DC, Client.left - Window.left, Client.top - Window.top, nullptr);
  IntersectClipRect(DC, 0, 0, Client.right - Client.left, Client.bottom - Client.top);
  // Without PRF_NONCLIENT the previous procedure does not paint the platform's frame over the
  // skinned one.
  TMessage ClientOnly{WM_PRINT, Message.WParam, Message.LParam & ~static_cast<LPARAM>(PRF_NONCLIENT), 0};
  try {
    CallPrevious(ClientOnly);
  } catch (...) {
    RestoreDC(DC, Saved);
    throw;
  }
  RestoreDC(DC, Saved);
  Message.Result = ClientOnly.Result;
}
