// A plain window (a platform dialog) skinned by an engine: its window
// procedure is replaced while the object lives. It is measured at its first
// paint when it is not visible yet, takes the skin by growing its window
// around its client area, and goes when the window is destroyed.
#pragma once

#include <windows.h>

#include "zizizarwindow.h"

class TzizIzarWindowWnd : public TzizIzarWindow {
 public:
  TzizIzarWindowWnd(HWND Window, bool IsDialog, TzizIzarEngine& Engine);
  ~TzizIzarWindowWnd() override;

  HWND WindowHandle() const override { return FWindow; }

 protected:
  void ApplySkin() override;
  void CallPrevious(TMessage& Message) override;
  void Measure() override;
  void AttachChildren() override;
  void DetachChildren() override;
  bool BeforeMessage(TMessage& Message) override;
  void AfterMessage(TMessage& Message) override;
  void Attach(HWND Window) override;
  void Detach() override;

 private:
  static LRESULT CALLBACK SkinnedWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  // The change of the window's height that the skin makes.
  std::int32_t SkinHeightChange() const;

  HWND FWindow = nullptr;
  WNDPROC FPrevious = nullptr;
  LONG_PTR FMeasuredStyle = 0;
  HMENU FMenu = nullptr;
  bool FHeightCorrected = false;
  std::int32_t FSavedClientWidth = 0;
  std::int32_t FSavedClientHeight = 0;
};
