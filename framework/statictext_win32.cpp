#include "stdctrls.h"

TStaticText::TStaticText(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csReplicatable;
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
}

void TStaticText::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TStaticText";
  Params.SubClassOf = L"STATIC";
  // SS_NOTIFY: the control takes its own mouse clicks rather than letting
  // them through to the parent.
  Params.Style |= SS_LEFT | SS_NOTIFY;
  if (FBorderStyle == sbsSingle) Params.Style |= WS_BORDER;
  if (FBorderStyle == sbsSunken) Params.ExStyle |= WS_EX_STATICEDGE;
}

void TStaticText::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
  AdjustBounds();
}

void TStaticText::SetTextValue(const std::wstring& Value) {
  TWinControl::SetTextValue(Value);
  AdjustBounds();
}

void TStaticText::FontChanged() {
  TWinControl::FontChanged();
  AdjustBounds();
}

void TStaticText::Loaded() {
  TWinControl::Loaded();
  AdjustBounds();
}

void TStaticText::AdjustBounds() {
  if (!FAutoSize || Loading()) return;
  const HDC DC = GetDC(nullptr);
  const HGDIOBJ Previous = SelectObject(DC, Font().Handle());
  // An empty caption still takes the height of a line.
  const std::wstring Text = Caption().empty() ? L" " : Caption();
  RECT Area{0, 0, 0, 0};
  DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &Area, DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(DC, Previous);
  ReleaseDC(nullptr, DC);
  // The border lies outside the text, in the window's frame.
  TCreateParams Params{};
  CreateParams(Params);
  AdjustWindowRectEx(&Area, Params.Style, FALSE, Params.ExStyle);
  SetBounds(Left(), Top(), Area.right - Area.left, Area.bottom - Area.top);
}
