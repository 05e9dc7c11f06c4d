// The small pop-up that shows a control's hint near the mouse.
#pragma once

#include <windows.h>

#include <string>

#include "types.h"

class THintWindow {
 public:
  THintWindow() = default;
  THintWindow(const THintWindow&) = delete;
  THintWindow& operator=(const THintWindow&) = delete;
  ~THintWindow();

  // Shows Text with its top-left corner at a point of the screen.
  void ActivateHint(TPoint Position, const std::wstring& Text);
  void Hide();
  bool Showing() const;
  // The pop-up's window once it was first shown, nullptr before.
  HWND Handle() const { return FHandle; }

 private:
  void HandleNeeded();

  HWND FHandle = nullptr;
  std::wstring FText;
};
