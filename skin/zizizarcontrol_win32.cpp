/*
 * Passes a child control's messages through its skin. While skinning shows, PreHandler goes first,
 * the previous procedure runs unless PreHandler returned false, and PostHandler then updates the
 * hot and pressed state and repaints. Otherwise a message goes to the previous procedure alone.
 */
#include "application.h"
#include "zizizarcontrol.h"
#include "zizizarengine.h"
#include "zizizarwindow.h"

namespace {

bool IsPressKey(WPARAM Key) { return Key == VK_SPACE || Key == VK_RETURN; }

}  // namespace

TzizIzarControl::TzizIzarControl(TzizIzarWindow& Window) : FWindow(Window), FAlive(std::make_shared<bool>(true)) {}

TzizIzarControl::~TzizIzarControl() { *FAlive = false; }

TzizIzarEngine& TzizIzarControl::Engine() const { return FWindow.Engine(); }

bool TzizIzarControl::Skins() const { return (Engine().ComponentState() & csDestroying) == 0 && Engine().IsSkinning(); }

void TzizIzarControl::HandleMessage(TMessage& Message) {
  if (!Skins()) {
    CallPrevious(Message);
    return;
  }
  // Stays true when PreHandler throws, so the message still reaches the previous procedure.
  bool OwnProcedure = true;
  try {
    OwnProcedure = PreHandler(Message);
  } catch (...) {
    HandleApplicationException(nullptr);
  }
  if (OwnProcedure) {
    // The previous procedure may destroy this object; the local copy keeps the flag readable
    // afterwards, when the member FAlive is gone.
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

void TzizIzarControl::PostHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case SKM_REPAINT: Repaint(); break;
    case WM_KEYDOWN:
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
    // Overrides the previous procedure's answer: AttachChildren skips a child that answers 1,
    // which keeps it from being skinned twice.
    case SKM_QUERYSKINNED: Message.Result = 1; break;
    case CM_MOUSEENTER:
      FHot = true;
      Repaint();
      MouseEnter();
      break;
    case CM_MOUSELEAVE:
      FHot = false;
      // Without this, a button released outside the control could leave it drawn as pressed.
      FPressed = false;
      Repaint();
      MouseLeave();
      break;
    default: break;
  }
}
