/*
 * Answers questions about forms, windows and the screen from the framework and the platform,
 * keeping no state between calls. TzizIzarEngine::SkinWindow uses FindFormByHandle to choose
 * between skinning a framework form and skinning a plain window. UpperClassName gives the names
 * that the engine's hook and the skin control lookup compare with upper case literals.
 */
#include <algorithm>
#include <cctype>

#include "application.h"
#include "forms.h"
#include "graphics.h"
#include "screen.h"
#include "zizizarforms.h"
#include "zizizarwindow.h"

TCustomForm* FindFormByHandle(HWND Window) {
  if (Screen == nullptr || Window == nullptr) return nullptr;
  for (int I = 0; I < Screen->FormCount(); ++I) {
    TCustomForm* Form = Screen->Forms(I);
    if (Form->HandleAllocated() && Form->Handle() == Window) return Form;
  }
  return nullptr;
}

bool IsFormActive(TCustomForm& Form) {
  if (!Form.HandleAllocated()) return false;
  const LRESULT Answer = SendMessageW(Form.Handle(), SKM_QUERYACTIVE, 0, 0);
  // The skinned window's answer wins: 1 means active, a greater value inactive, and 0 leaves the
  // decision to the platform's active window below.
  if (Answer > 0) return Answer == 1;
  const HWND Active = GetActiveWindow();
  TCustomForm* Main = ApplicationMainForm();
  if (Main == nullptr) return Active == Form.Handle();
  // Without an active window of its own the program is not active.
  if (Active == nullptr) return false;
  return &Form == Main || Active == Form.Handle();
}

TRect GetWorkArea() {
  RECT Area{};
  TCustomForm* Main = ApplicationMainForm();
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  if (Main != nullptr && Main->HandleAllocated() &&
      GetMonitorInfoW(MonitorFromWindow(Main->Handle(), MONITOR_DEFAULTTONEAREST), &Monitor)) {
    Area = Monitor.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
  }
  // A work area that ends at 1040 is returned as ending at 1039.
  return TRect{Area.left, Area.top, Area.right, Area.bottom - 1};
}

void AssignMenuFont(TFont& Font) {
  NONCLIENTMETRICSW Metrics{};
  Metrics.cbSize = sizeof Metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0)) return;
  const LOGFONTW& Menu = Metrics.lfMenuFont;
  Font.SetName(Menu.lfFaceName);
  Font.SetHeight(Menu.lfHeight);
  Font.SetCharset(Menu.lfCharSet);
  TFontStyles Style = 0;
  if (Menu.lfWeight >= FW_BOLD) Style |= FontStyleBit(fsBold);
  if (Menu.lfItalic != 0) Style |= FontStyleBit(fsItalic);
  // The whole style is replaced, so DrawMenuItem adds the bold of a default item only after this
  // call.
  Font.SetStyle(Style);
  Font.SetColor(clMenuText);
}

std::string UpperClassName(HWND Window) {
  char Name[100] = {};
  const int Length = GetClassNameA(Window, Name, sizeof Name);
  // A failed call gives length 0 and so an empty name, which equals none of the names it is
  // compared with.
  std::string Upper(Name, static_cast<std::size_t>(std::max(Length, 0)));
  std::transform(Upper.begin(), Upper.end(), Upper.begin(),
                 [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return Upper;
}

std::wstring WindowTextOf(HWND Window) {
  wchar_t Text[260] = {};
  const int Length = GetWindowTextW(Window, Text, 260);
  return std::wstring(Text, static_cast<std::size_t>(std::max(Length, 0)));
}
