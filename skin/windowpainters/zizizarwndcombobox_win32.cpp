/*
 * Paints a combo box in two passes: the inherited border first, then a skin-coloured drop button
 * at the rectangle the platform reports for the box's own.
 */
#include "graphics.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarwndcombobox.h"

void TzizIzarWndComboBox::Paint() {
  const HWND Box = GetHandle();
  COMBOBOXINFO Info{};
  Info.cbSize = sizeof Info;
  if (Box == nullptr || !GetComboBoxInfo(Box, &Info)) return;
  TzizIzarBorderWndControl::Paint();
  const HDC DC = GetWindowDC(Box);
  if (DC == nullptr) return;
  {
    // The inner scope ends the canvas before its device context is released.
    TCanvas Canvas(DC);
    const RECT& Button = Info.rcButton;
    DrawComboDropButton(Canvas, {Button.left, Button.top, Button.right, Button.bottom},
                        Engine().GetFormBackgroundColor(), Engine().GetSkinInteger("ControlBorderColor"), true);
  }
  ReleaseDC(Box, DC);
}
