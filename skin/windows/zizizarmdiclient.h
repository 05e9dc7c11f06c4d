// The procedure a skinned MDI frame installs on its client window: the
// client's own procedure handles every message first; then, while the skin
// shows, the skin's cascade and tile replace the platform's arrangement, and
// when the last child goes the frame's menu bar drops the child's menu and
// the maximized child's buttons hide. The client's own procedure comes back
// when the object goes, or when the client window is destroyed first.
#pragma once

#include <windows.h>

#include <functional>

class TCustomForm;
class TMainMenu;

// Tells the application's main form (a skinned MDI frame) which child menu
// to show in its menu bar; none (nullptr) shows its own again.
void SendChildMenu(TCustomForm& Form, TMainMenu* Menu);

class TzizIzarMDIClientHook {
 public:
  // Installs on Frame's client window, which must exist. Skinning answers
  // whether the skin shows; LastChildGone runs after the frame's last child
  // was destroyed while it does.
  TzizIzarMDIClientHook(TCustomForm& Frame, std::function<bool()> Skinning, std::function<void()> LastChildGone);
  ~TzizIzarMDIClientHook();
  TzizIzarMDIClientHook(const TzizIzarMDIClientHook&) = delete;
  TzizIzarMDIClientHook& operator=(const TzizIzarMDIClientHook&) = delete;

  // The client window while the procedure is installed on it, else nullptr.
  HWND Client() const;

 private:
  // Kept with the client window: the procedure it had, and the hook while
  // it lives. A procedure installed on top of this one keeps calling it, so
  // the link forwards to the previous procedure until the window goes.
  struct TLink;
  static LRESULT CALLBACK ClientWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  void AfterClientMessage(UINT Msg, WPARAM WParam, bool LastChild);

  TCustomForm& FFrame;
  std::function<bool()> FSkinning;
  std::function<void()> FLastChildGone;
  TLink* FLink;
};
