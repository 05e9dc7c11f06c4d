// What the tests of skinned plain controls read back of them: pixels of a
// window, where its scroll bars lie, and the corners of the generated skin's
// button frames.
#pragma once

#include <windows.h>

#include <ostream>

#include "graphics.h"
#include "skin/skinnedwindows_win32.h"

namespace skinnedwindows {

inline TColor ClientPixel(HWND Window, int X, int Y) {
  const HDC DC = GetDC(Window);
  const auto Color = static_cast<TColor>(GetPixel(DC, X, Y));
  ReleaseDC(Window, DC);
  return Color;
}

// In window coordinates, the non-client area included.
inline TColor WholeWindowPixel(HWND Window, int X, int Y) {
  const HDC DC = GetWindowDC(Window);
  const auto Color = static_cast<TColor>(GetPixel(DC, X, Y));
  ReleaseDC(Window, DC);
  return Color;
}

// Where the control's scroll bar (OBJID_VSCROLL or OBJID_HSCROLL) lies in
// Parent's client coordinates.
inline TRect ScrollBarPlace(HWND Control, LONG Object, HWND Parent) {
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof Info;
  GetScrollBarInfo(Control, Object, &Info);
  MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&Info.rcScrollBar), 2);
  return {Info.rcScrollBar.left, Info.rcScrollBar.top, Info.rcScrollBar.right, Info.rcScrollBar.bottom};
}

// The top-left and bottom-right colours of a button face.
struct TButtonCorners {
  TColor TopLeft;
  TColor BottomRight;
  friend bool operator==(const TButtonCorners&, const TButtonCorners&) = default;
  friend void PrintTo(const TButtonCorners& Corners, std::ostream* Out) {
    *Out << std::hex << Corners.TopLeft << "/" << Corners.BottomRight;
  }
};

// Of frame Frame (from 1) of the generated "ButtonImage", three frames of 15 x 21.
inline TButtonCorners ButtonFrame(const skinfiles::TGeneratedSkin& Skin, int Frame) {
  constexpr int Width = 15, Height = 21;
  const int Left = (Frame - 1) * Width;
  return {SkinColor(Skin, "ButtonImage", Left, 0), SkinColor(Skin, "ButtonImage", Left + Width - 1, Height - 1)};
}

// As the button shows them on its client area.
inline TButtonCorners PaintedCorners(HWND Button) {
  RECT Client;
  GetClientRect(Button, &Client);
  return {ClientPixel(Button, 0, 0), ClientPixel(Button, Client.right - 1, Client.bottom - 1)};
}

}  // namespace skinnedwindows
