// The bar that stands in for a skinned form's main menu: a tool bar of the
// menu's top items, drawn in the skin's menu colours, each button dropping
// its item's submenu down as a menu bar does.
#pragma once

#include "comctrls.h"

class TMenu;
class TzizIzarWindowVCL;

class TzizIzarMenuBar : public TToolBar {
 public:
  // Hidden, with no owner, on the form of Window.
  explicit TzizIzarMenuBar(TzizIzarWindowVCL& Window);

  // The menu whose top items the bar shows; nullptr before the first ShowItems.
  TMenu* ShownMenu() const { return FShownMenu; }
  // Makes the bar's buttons the visible top items of Menu, in their order.
  void ShowItems(TMenu& Menu);
  // The menu is gone: the bar shows nothing and forgets it.
  void ForgetMenu();
  // Draws a button in the skin's menu colours: hot and selected ones on the
  // selected background in its frame, the others as plain text.
  void DrawMenuBarButton(TToolButton& Button, TCustomDrawState State, bool& DefaultDraw);

 private:
  void FreeButtons();

  TzizIzarWindowVCL& FWindow;
  TMenu* FShownMenu = nullptr;
};
