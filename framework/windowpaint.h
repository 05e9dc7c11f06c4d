// One painting of a window: BeginPaint when made, its EndPaint when it goes,
// whatever the painting in between raises. A paint left open keeps the
// window's painting context and its hidden caret.
#pragma once

#include <windows.h>

class TWindowPaint {
 public:
  explicit TWindowPaint(HWND Window) : FWindow(Window), FDC(BeginPaint(Window, &FInfo)) {}
  ~TWindowPaint() { EndPaint(FWindow, &FInfo); }
  TWindowPaint(const TWindowPaint&) = delete;
  TWindowPaint& operator=(const TWindowPaint&) = delete;

  HDC DC() const { return FDC; }

 private:
  HWND FWindow;
  PAINTSTRUCT FInfo{};
  HDC FDC;
};
