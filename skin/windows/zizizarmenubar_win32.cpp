/*
 * Fills a tool bar with one button for each visible top item of a menu and paints those buttons in
 * the skin's menu colours. The window object decides which menu is shown and when the bar is
 * visible; the bar keeps just a plain pointer to the menu, which ForgetMenu must clear when the
 * menu is freed.
 */
#include "menus.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarmenubar.h"
#include "zizizarwindowvcl.h"

namespace {

// A skin style whose bar is dark: its items are written in white.
constexpr std::int32_t DarkBarStyle = 0x30000;
constexpr TColor DarkBarTextColor = 0xFFFFFF;

}  // namespace

TzizIzarMenuBar::TzizIzarMenuBar(TzizIzarWindowVCL& Window) : TToolBar(nullptr), FWindow(Window) {
  SetVisible(false);
  SetParent(&Window.Form());
  SetFlat(true);
  SetShowCaptions(true);
  SetParentColor(false);
  SetWrapable(true);
  SetAutoSize(true);
  OnCustomDrawButton = [this](TToolBar*, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw) {
    DrawMenuBarButton(*Button, State, DefaultDraw);
  };
}

// Deletes from the end; the loop relies on a deleted button leaving the bar, so that ButtonCount
// falls to 0.
void TzizIzarMenuBar::FreeButtons() {
  while (ButtonCount() > 0) delete Buttons(ButtonCount() - 1);
}

void TzizIzarMenuBar::ShowItems(TMenu& Menu) {
  // The height follows the buttons only once they are all on the bar.
  SetAutoSize(false);
  FreeButtons();
  TMenuItem& Top = Menu.Items();
  for (int I = 0; I < Top.Count(); ++I) {
    TMenuItem* Item = Top.Items(I);
    // Hidden items get no button, so button and item indexes can differ: with the second of three
    // items hidden, button 1 stands for item 2.
    if (!Item->Visible()) continue;
    auto* Button = new TToolButton(this);
    Button->SetGrouped(true);
    Button->SetAutoSize(true);
    Button->SetMenuItem(Item);
    Button->SetToolBar(this);
  }
  SetAutoSize(true);
  FShownMenu = &Menu;
}

void TzizIzarMenuBar::ForgetMenu() {
  FreeButtons();
  FShownMenu = nullptr;
}

void TzizIzarMenuBar::DrawMenuBarButton(TToolButton& Button, TCustomDrawState State, bool& DefaultDraw) {
  DefaultDraw = false;
  const TzizIzarEngine& Engine = FWindow.Engine();
  TCanvas& Canvas = this->Canvas();
  TRect Rect = Button.BoundsRect();
  AssignMenuFont(Canvas.Font());
  Canvas.Brush().SetStyle(bsSolid);
  const bool Selected = (State & CustomDrawBit(cdsSelected)) != 0;
  if (Selected || (State & CustomDrawBit(cdsHot)) != 0) {
    // A selected button from 10 to 60 is filled from 10 to 58 and its text lies in 12 to 58, still
    // centred on 35 as when hot.
    if (Selected) Rect.Right -= 2;
    FillRectColor(Canvas, Rect, Engine.GetSkinInteger("MenuSelectedBackgroundColor"));
    FrameRectColor(Canvas, Rect, Engine.GetSkinInteger("MenuSelectedBorderColor"));
    if (Selected) Rect.Left += 2;
    Canvas.Font().SetColor(Engine.GetSkinInteger("MenuSelectedFontColor"));
  } else {
    Canvas.Font().SetColor(Engine.GetSkinInteger("ControlFontColor") == DarkBarStyle
                               ? DarkBarTextColor
                               : Engine.GetSkinInteger("MenuFontColor"));
  }
  Rect.Top += 2;
  // With a clear brush the text leaves the background just filled as it is.
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextRect(Rect, Button.Caption(), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}
