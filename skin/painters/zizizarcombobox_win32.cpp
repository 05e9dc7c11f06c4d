/*
 * Paints straight onto the combo box's window, using the layout that GetComboBoxInfo reports: two
 * border lines, a frame round the list while it is dropped, then the drop button with its dividing
 * line and arrow. Nothing is drawn for the simple style or when the layout cannot be read.
 */
#include <windows.h>

#include "stdctrls.h"
#include "zizizarcombobox.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"

namespace {

TRect ToRect(const RECT& R) { return {R.left, R.top, R.right, R.bottom}; }

}  // namespace

void TzizIzarComboBox::Paint() {
  auto& Combo = static_cast<TComboBox&>(*Control());
  const HWND Window = GetHandle();
  COMBOBOXINFO Info{};
  Info.cbSize = sizeof Info;
  if (Window == nullptr || Combo.Style() == csSimple || !GetComboBoxInfo(Window, &Info)) return;
  const TColor Border = Engine().GetSkinInteger("ControlBorderColor");
  const HDC DC = GetDC(Window);
  {
    // The block ends the canvas before ReleaseDC takes away the DC under it; the screen canvas is
    // nested for the same reason.
    TCanvas Canvas(DC);
    const TRect Client = Combo.ClientRect();
    FrameRectColor(Canvas, Client, Border);
    FrameRectColor(Canvas, {Client.Left + 1, Client.Top + 1, Client.Right - 1, Client.Bottom - 1},
                   Engine().GetSkinInteger("ControlBackgroundColor"));
    if (SendMessageW(Window, CB_GETDROPPEDSTATE, 0, 0) != 0 && Info.hwndList != nullptr) {
      RECT List;
      GetWindowRect(Info.hwndList, &List);
      // The list is a window of its own, reported in screen coordinates, so its frame goes onto
      // the screen's DC.
      const HDC ScreenDC = GetDC(nullptr);
      {
        TCanvas Screen(ScreenDC);
        FrameRectColor(Screen, ToRect(List), Border);
      }
      ReleaseDC(nullptr, ScreenDC);
    }
    const TRect Button = ToRect(Info.rcButton);
    FillRectColor(Canvas, Button, Engine().GetFormBackgroundColor());
    Canvas.Pen().SetColor(Border);
    const std::int32_t Edge = Combo.UseRightToLeftReading() ? Button.Right : Button.Left;
    Canvas.MoveTo(Edge, Button.Top - 1);
    Canvas.LineTo(Edge, Button.Bottom + 1);
    DrawArrowDown(Canvas, Button.Left + (Button.Right - Button.Left) / 2 - 3, (Button.Bottom - Button.Top) / 2,
                  GetEnabled());
  }
  ReleaseDC(Window, DC);
}
