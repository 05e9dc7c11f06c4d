/*
 * Paints a whole tab control off screen, background first, then page frame, tabs and bar, and
 * copies it to the window in one go. Apart from the painting it manages the tab height:
 * SkinStateChanged records the native height and switches to the default one, and
 * RestoreItemHeight undoes that when the skin goes or the control is detached. FItemSizeReset ties
 * the two together.
 */
#include <commctrl.h>

#include "graphics.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarslicing.h"
#include "zizizartabdrawing.h"
#include "zizizarwndtabcontrol.h"

namespace {

// At most 259 characters of the tab's text.
std::wstring TabText(HWND Tabs, int Index) {
  wchar_t Text[260] = {};
  TCITEMW Item{};
  Item.mask = TCIF_TEXT;
  Item.pszText = Text;
  Item.cchTextMax = 260;
  if (SendMessageW(Tabs, TCM_GETITEMW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&Item)) == FALSE) return {};
  // The control may point pszText at its own text or set it to null instead of filling the buffer,
  // so the pointer is read back rather than Text.
  return Item.pszText != nullptr ? std::wstring(Item.pszText) : std::wstring();
}

}  // namespace

// Measures the first tab only; the result is 0 without a window or without tabs.
std::int32_t TzizIzarWndTabControl::FirstTabHeight() const {
  RECT Item{};
  if (GetHandle() == nullptr || SendMessageW(GetHandle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Item)) == 0) {
    return 0;
  }
  return Item.bottom - Item.top;
}

void TzizIzarWndTabControl::Init() { FItemHeight = FirstTabHeight(); }

void TzizIzarWndTabControl::SkinStateChanged() {
  const HWND Tabs = GetHandle();
  if (Tabs == nullptr) return;
  if (!Engine().IsSkinning()) {
    RestoreItemHeight();
    return;
  }
  // Recorded only while the tabs still have their own height. With tabs 30 high and a default of
  // 20, a second skin change would otherwise record 20 and lose the 30.
  if (!FItemSizeReset) FItemHeight = FirstTabHeight();
  SendMessageW(Tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(0, 0));
  FItemSizeReset = true;
}

void TzizIzarWndTabControl::RestoreItemHeight() {
  if (!FItemSizeReset || GetHandle() == nullptr) return;
  SendMessageW(GetHandle(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, FItemHeight));
  FItemSizeReset = false;
}

void TzizIzarWndTabControl::Detached() {
  // Restored before the base class detaches, because the message needs the window handle.
  RestoreItemHeight();
  TzizIzarControlWnd::Detached();
}

bool TzizIzarWndTabControl::PreHandler(TMessage& Message) { return PassesOwnPainting(Message); }

void TzizIzarWndTabControl::Paint() {
  const HWND Tabs = GetHandle();
  const std::int32_t W = WindowWidth(), H = WindowHeight();
  if (Tabs == nullptr || W <= 0 || H <= 0) return;
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(W, H);
  TCanvas& Painting = Picture.Canvas();
  FillRectColor(Painting, {0, 0, W, H}, Engine().GetFormBackgroundColor());
  Painting.Pen().SetColor(Engine().GetSkinInteger("ControlBorderColor"));
  RECT Page{0, 0, W, H};
  // Turns the window's rectangle into the page's display area; widening it by 2 puts the frame
  // line around that area instead of on it.
  SendMessageW(Tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&Page));
  InflateRect(&Page, 2, 2);
  Painting.Rectangle(Page.left, Page.top, Page.right, Page.bottom);
  const auto Count = static_cast<int>(SendMessageW(Tabs, TCM_GETITEMCOUNT, 0, 0));
  const auto Selected = static_cast<int>(SendMessageW(Tabs, TCM_GETCURSEL, 0, 0));
  // A plain tab window's tabs are on top, in the menu font, without pictures.
  TFont MenuFont;
  AssignMenuFont(MenuFont);
  const TTabStripLook Look{tpTop, &MenuFont, nullptr};
  for (int Index = 0; Index < Count; ++Index) {
    RECT Item{};
    if (SendMessageW(Tabs, TCM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&Item)) == 0) continue;
    DrawTab(Engine(), Painting, {Item.left, Item.top, Item.right, Item.bottom}, Index == Selected, TabText(Tabs, Index),
            -1, Look);
  }
  // The page's top edge opens under the tabs onto the skin's bar.
  Painting.Pen().SetColor(Engine().GetFormBackgroundColor());
  // The line leaves out its end point, so the side edges stay. A page from 10 to 110 is opened
  // from column 11 to 108, between the edges at 10 and 109.
  Painting.MoveTo(Page.left + 1, Page.top);
  Painting.LineTo(Page.right - 1, Page.top);
  TBitmap Bar;
  if (Engine().GetSkinBitmap("TabControlBarImage", Bar) && Bar.Height() > 0) {
    // The bar is stretched across the page but keeps its own height, starting one row above the
    // page.
    Painting.StretchDraw({Page.left, Page.top - 1, Page.right, Page.top - 1 + Bar.Height()}, Bar);
  }
  const HDC DC = GetWindowDC(Tabs);
  if (DC == nullptr) return;
  BitBlt(DC, 0, 0, W, H, Painting.Handle(), 0, 0, SRCCOPY);
  ReleaseDC(Tabs, DC);
}
