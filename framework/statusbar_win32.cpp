#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <vector>

#include "comctrls.h"

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 19);
  SetAlign(alBottom);
}

void TStatusBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TStatusBar";
  Params.SubClassOf = STATUSCLASSNAMEW;
  // The framework places the bar; the window must not move itself to its parent's bottom.
  Params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | (FSizeGrip ? SBARS_SIZEGRIP : 0);
}

void TStatusBar::InitializeWindow() {
  TWinControl::InitializeWindow();
  UpdatePanels();
}

void TStatusBar::AddPanel(const TStatusPanel& Panel) {
  FPanels.push_back(Panel);
  UpdatePanels();
}

void TStatusBar::SetPanelText(int Index, const std::wstring& Text) {
  FPanels.at(Index).Text = Text;
  if (HandleAllocated())
    SendMessageW(Handle(), SB_SETTEXTW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(Text.c_str()));
}

void TStatusBar::ClearPanels() {
  FPanels.clear();
  UpdatePanels();
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (Value == FSizeGrip) return;
  FSizeGrip = Value;
  // A style of the window, which only a new window takes.
  if (HandleAllocated()) RecreateWnd();
}

void TStatusBar::UpdatePanels() {
  if (!HandleAllocated()) return;
  // The window takes each part's right edge; -1 reaches the bar's end.
  std::vector<int> Edges;
  int Right = 0;
  for (const TStatusPanel& Panel : FPanels) {
    Right += Panel.Width;
    Edges.push_back(Right);
  }
  if (!Edges.empty()) Edges.back() = -1;
  const HWND Window = Handle();
  SendMessageW(Window, SB_SIMPLE, FPanels.empty(), 0);
  if (Edges.empty()) return;
  SendMessageW(Window, SB_SETPARTS, Edges.size(), reinterpret_cast<LPARAM>(Edges.data()));
  for (std::size_t I = 0; I < FPanels.size(); ++I) {
    SendMessageW(Window, SB_SETTEXTW, I, reinterpret_cast<LPARAM>(FPanels[I].Text.c_str()));
  }
}
