/*
 * Paints a whole page control into an off-screen bitmap and copies it to the window in one go. The
 * window itself is asked for the page's area, the selected tab and each tab's rectangle, so the
 * picture follows the platform's layout. That layout depends on the tab height, which is replaced
 * while the engine skins and restored when it stops or the control is detached.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>

#include "comctrls.h"
#include "graphics.h"
#include "zizizarbitmaps.h"
#include "zizizarengine.h"
#include "zizizartabcontrol.h"
#include "zizizartabdrawing.h"

TPageControl& TzizIzarTabControl::Pages() const { return static_cast<TPageControl&>(*Control()); }

TzizIzarTabControl::TzizIzarTabControl(TControl& Control, TzizIzarWindow& Window)
    : TzizIzarSelfPaintedControl(Control, Window),
      FTabHeight([this] { return Pages().TabHeight(); }, [this](std::int32_t Value) { Pages().SetTabHeight(Value); }) {}

// The painted tabs take the platform's own height.
void TzizIzarTabControl::SkinStateChanged() {
  if (Engine().IsSkinning()) {
    FTabHeight.Replace(0);
  } else {
    FTabHeight.Restore();
  }
}

void TzizIzarTabControl::Detached() {
  TzizIzarSelfPaintedControl::Detached();
  // Restoring writes through Pages(), which dereferences Control(), so it is left out once the
  // control is gone.
  if (Control() != nullptr) FTabHeight.Restore();
}

void TzizIzarTabControl::Paint() {
  const HWND Window = GetHandle();
  if (Window == nullptr) return;
  TPageControl& Control = Pages();
  RECT Client;
  GetClientRect(Window, &Client);
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Control.Width(), Control.Height());
  TCanvas& Canvas = Picture.Canvas();
  Canvas.Brush().SetColor(Engine().GetFormBackgroundColor());
  Canvas.FillRect({Client.left, Client.top, Client.right, Client.bottom});
  Canvas.Pen().SetColor(Engine().GetSkinInteger("ControlBorderColor"));

  RECT Display = Client;
  // With FALSE the message turns the window's rectangle into the page's display area. Widened by
  // 2, an area of {4, 24, 196, 96} gives a frame of {2, 22, 198, 98}.
  SendMessageW(Window, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&Display));
  InflateRect(&Display, 2, 2);
  const std::int32_t L = Display.left, T = Display.top, R = Display.right, B = Display.bottom;
  Canvas.Rectangle(L, T, R, B);

  const TTabStripLook Look{Control.TabPosition(), &Control.Font(), Control.Images()};
  const int Selected = static_cast<int>(SendMessageW(Window, TCM_GETCURSEL, 0, 0));
  const int Tabs = static_cast<int>(SendMessageW(Window, TCM_GETITEMCOUNT, 0, 0));
  for (int Tab = 0; Tab < Tabs; ++Tab) {
    RECT Item;
    // Item holds nothing usable when the query fails, so that tab is skipped.
    if (SendMessageW(Window, TCM_GETITEMRECT, static_cast<WPARAM>(Tab), reinterpret_cast<LPARAM>(&Item)) == FALSE) {
      continue;
    }
    // A tab without a sheet is still drawn, with an empty caption and image index -1.
    const TTabSheet* Sheet = Control.SheetOfTab(Tab);
    DrawTab(Engine(), Canvas, {Item.left, Item.top, Item.right, Item.bottom}, Tab == Selected,
            Sheet != nullptr ? Sheet->Caption() : std::wstring(), Sheet != nullptr ? Sheet->ImageIndex() : -1, Look);
  }

  // The bar joins the tabs to the page: the frame's line on the tabs' side
  // gives way to it.
  Canvas.Pen().SetColor(Engine().GetFormBackgroundColor());
  TBitmap Bar;
  Engine().GetSkinBitmap("TabControlBarImage", Bar);
  TRect Strip{};
  switch (Control.TabPosition()) {
    case tpTop:
      Canvas.MoveTo(L + 1, T);
      Canvas.LineTo(R - 1, T);
      Strip = {L, T - 1, R, T - 1 + Bar.Height()};
      break;
    case tpBottom:
      // Rectangle leaves out its right and bottom edges, so the frame's last row is B - 1, and its
      // last column R - 1. The line runs from L + 1 to just before R - 1, which keeps the corner
      // pixels of the frame's sides.
      Canvas.MoveTo(L + 1, B - 1);
      Canvas.LineTo(R - 1, B - 1);
      Rotate180(Bar);
      Strip = {L, B + 1 - Bar.Height(), R, B + 1};
      break;
    case tpLeft:
      Canvas.MoveTo(L, T + 1);
      Canvas.LineTo(L, B - 1);
      RotateCounterClockwise(Bar);
      Strip = {L - 1, T, L - 1 + Bar.Width(), B};
      break;
    case tpRight:
      Canvas.MoveTo(R - 1, T + 1);
      Canvas.LineTo(R - 1, B - 1);
      RotateClockwise(Bar);
      Strip = {R + 1 - Bar.Width(), T, R + 1, B};
      break;
  }
  // An empty bar image draws nothing, though the frame's line has already been painted over.
  if (Bar.Width() > 0 && Bar.Height() > 0) Canvas.StretchDraw(Strip, Bar);
  DrawBitmapAt(Picture, {0, 0});
}
