/*
 * Draws a caption and, while auto-sizing, fits the control to it. Changes of text, font or
 * wrapping lead to AdjustBounds, which measures with DrawLabelText; Paint draws with the same
 * routine, so both agree on font, tabs and line breaks.
 */
#include "stdctrls.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle |= csReplicatable;
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TLabel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Alignment moves the text within the bounds and leaves their size alone, so a repaint is
  // enough.
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl* Value) {
  FFocusControl = Value;
  // Asks to be told when Value is freed, so that Notification can clear the pointer before it
  // dangles.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TLabel::SetTextValue(const std::wstring& Value) {
  TGraphicControl::SetTextValue(Value);
  AdjustBounds();
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  // Makes up for the measuring that AdjustBounds skips while the label is loading.
  AdjustBounds();
}

void TLabel::DrawLabelText(HDC DC, RECT& Rect, bool CalcOnly) {
  UINT Flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0);
  if (!CalcOnly) Flags |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  if (CalcOnly) Flags |= DT_CALCRECT;
  const HGDIOBJ Previous = SelectObject(DC, Font().Handle());
  // An empty caption still takes the height of a line.
  const std::wstring Shown = Caption().empty() && CalcOnly ? L" " : Caption();
  DrawTextW(DC, Shown.c_str(), static_cast<int>(Shown.size()), &Rect, Flags);
  SelectObject(DC, Previous);
}

void TLabel::AdjustBounds() {
  if (!FAutoSize || Loading()) return;
  const HDC DC = GetDC(nullptr);
  // With wrapping, the present width is where lines break; without it, the width starts at 0 and
  // grows to the text's.
  RECT Rect{0, 0, FWordWrap ? Width() : 0, 0};
  DrawLabelText(DC, Rect, true);
  ReleaseDC(nullptr, DC);
  SetBounds(Left(), Top(), Rect.right, Rect.bottom);
}

void TLabel::Paint() {
  TCanvas& Target = Canvas();
  RECT Rect{0, 0, Width(), Height()};
  if (!FTransparent) {
    Target.Brush().SetColor(Color());
    Target.FillRect(TRect{0, 0, Width(), Height()});
  }
  const HDC DC = Target.Handle();
  // Text drawn without a background keeps what is behind it, including the first pass of disabled
  // text when the second goes over it.
  SetBkMode(DC, TRANSPARENT);
  if (Enabled()) {
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Font().Color())));
    DrawLabelText(DC, Rect, false);
  } else {
    // Disabled text: embossed in the system's two shades.
    OffsetRect(&Rect, 1, 1);
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
    DrawLabelText(DC, Rect, false);
    // Back to the original place: the shadow text covers the highlight except for a one-pixel edge
    // below and to the right.
    OffsetRect(&Rect, -1, -1);
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
    DrawLabelText(DC, Rect, false);
  }
}
