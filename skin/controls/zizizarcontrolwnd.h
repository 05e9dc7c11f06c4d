// The skin control of a plain child window: it replaces the window's
// procedure while it lives. The window's own procedure is put back when the
// object is freed while the window exists, and before the window's own
// WM_DESTROY runs when the window goes first. When another procedure was put
// over the replacement since, the replacement stays in the chain under it and
// passes every message on to the window's own procedure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "zizizarcontrol.h"

class TzizIzarControlWnd : public TzizIzarControl {
 public:
  TzizIzarControlWnd(HWND Child, TzizIzarWindow& Window);
  ~TzizIzarControlWnd() override;

  // nullptr once the window is gone.
  HWND GetHandle() const override { return FChild; }
  // (0, 0, window width, window height).
  TRect GetBounds() const override;
  bool GetEnabled() const override;
  std::int32_t WindowWidth() const;
  std::int32_t WindowHeight() const;
  // At most 259 characters of it.
  std::wstring WindowText() const;

 protected:
  void CallPrevious(TMessage& Message) override;

 private:
  static LRESULT CALLBACK WindowDispatcher(HWND Child, UINT Msg, WPARAM WParam, LPARAM LParam);
  // Puts the window's own procedure back and forgets the window.
  void Release();

  HWND FChild;
  WNDPROC FPrevious;
};
