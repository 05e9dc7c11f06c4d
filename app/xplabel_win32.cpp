/*
 * Measures and paints the label's caption. Both go through DrawCaption, so the measured size and
 * the drawn text follow the same font and flags. Property setters store a changed value, then
 * resize through AdjustBounds or ask for a repaint, and report through DoPaint even when nothing
 * changed.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>
#include <uxtheme.h>

#include "xplabel.h"

TCustomXPLabel::TCustomXPLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle |= csReplicatable;
  // Themed windows draw their own backgrounds, which the label lets show.
  if (IsAppThemed() == FALSE) FControlStyle |= csOpaque;
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
}

void TCustomXPLabel::SetFocusControl(TWinControl* Value) {
  if (Value != FFocusControl) {
    FFocusControl = Value;
    // Asks the control to announce its destruction to this label, whose Notification then clears
    // the pointer before it can dangle.
    if (Value != nullptr) Value->FreeNotification(this);
  }
  DoPaint();
}

void TCustomXPLabel::SetAlignment(TAlignment Value) {
  if (Value != FAlignment) {
    FAlignment = Value;
    Invalidate();
  }
  DoPaint();
}

void TCustomXPLabel::SetAutoSize(bool Value) {
  if (Value != FAutoSize) {
    FAutoSize = Value;
    // When this resizes the label it calls DoPaint itself, so OnDoPaint then fires twice for one
    // change.
    AdjustBounds();
  }
  DoPaint();
}

void TCustomXPLabel::SetLayout(TTextLayout Value) {
  if (Value != FLayout) {
    FLayout = Value;
    Invalidate();
  }
  DoPaint();
}

void TCustomXPLabel::SetWordWrap(bool Value) {
  if (Value != FWordWrap) {
    FWordWrap = Value;
    AdjustBounds();
    // Needed on its own because AdjustBounds returns at once with AutoSize off, yet the lines
    // still break differently.
    Invalidate();
  }
  DoPaint();
}

void TCustomXPLabel::SetShowAccelChar(bool Value) {
  if (Value != FShowAccelChar) {
    FShowAccelChar = Value;
    Invalidate();
  }
  DoPaint();
}

void TCustomXPLabel::SetTransparent(bool Value) {
  if (Value != Transparent()) {
    if (Value) {
      FControlStyle &= ~csOpaque;
    } else {
      FControlStyle |= csOpaque;
    }
    Invalidate();
  }
  DoPaint();
}

void TCustomXPLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustBounds does nothing while the label is loading, so the size skipped until then is worked
  // out here.
  AdjustBounds();
}

void TCustomXPLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomXPLabel::SetTextValue(const std::wstring& Value) {
  // The base class takes the new text first, since AdjustBounds measures the current caption.
  TGraphicControl::SetTextValue(Value);
  AdjustBounds();
}

void TCustomXPLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomXPLabel::DoPaint() {
  if (OnDoPaint) OnDoPaint(this);
}

void TCustomXPLabel::DrawCaption(HDC DC, RECT& Rect, UINT Extra) {
  UINT Flags = Extra | DT_EXPANDTABS;
  if (FWordWrap) Flags |= DT_WORDBREAK;
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  if (FAlignment == taCenter) Flags |= DT_CENTER;
  if (FAlignment == taRightJustify) Flags |= DT_RIGHT;
  std::wstring Shown = CaptionForDrawing();
  // An empty text still takes the height of a line.
  if (Shown.empty() && (Extra & DT_CALCRECT) != 0) Shown = L" ";
  const HGDIOBJ Previous = SelectObject(DC, Font().Handle());
  DrawTextW(DC, Shown.c_str(), static_cast<int>(Shown.size()), &Rect, Flags);
  SelectObject(DC, Previous);
}

void TCustomXPLabel::AdjustBounds() {
  if (!FAutoSize || Loading()) return;
  const HDC DC = GetDC(nullptr);
  // With word wrap the present width is the limit at which lines break, and DT_CALCRECT extends
  // the height; without it the rectangle starts empty and grows to the text's width.
  RECT Rect{0, 0, FWordWrap ? Width() : 0, 0};
  DrawCaption(DC, Rect, DT_CALCRECT);
  ReleaseDC(nullptr, DC);
  const std::int32_t NewWidth = Rect.right - Rect.left;
  // Left 100, width 65 and a new width of 40 give 100 + 65 - 40 = 125, so the right edge stays at
  // 165.
  const std::int32_t NewLeft = FAlignment == taRightJustify ? Left() + Width() - NewWidth : Left();
  SetBounds(NewLeft, Top(), NewWidth, Rect.bottom - Rect.top);
  DoPaint();
}

void TCustomXPLabel::Paint() {
  TCanvas& Target = Canvas();
  if (!Transparent()) {
    Target.Brush().SetStyle(bsSolid);
    Target.Brush().SetColor(Color());
    Target.FillRect(TRect{0, 0, Width(), Height()});
  }
  const HDC DC = Target.Handle();
  // Keeps DrawTextW from filling a background box behind the letters, which would cover what a
  // transparent label lets show.
  SetBkMode(DC, TRANSPARENT);
  RECT Rect{0, 0, Width(), Height()};
  if (FLayout != tlTop) {
    // Measured in a copy, as DT_CALCRECT overwrites the rectangle and Rect must keep the full
    // width for centring and right alignment.
    RECT Needed = Rect;
    DrawCaption(DC, Needed, DT_CALCRECT);
    // A label 40 high with text 16 high has 24 free: the text moves down 12 when centred, 24 at
    // the bottom. Text taller than the label makes this negative and starts above the top edge.
    const std::int32_t Free = Height() - (Needed.bottom - Needed.top);
    OffsetRect(&Rect, 0, FLayout == tlCenter ? Free / 2 : Free);
  }
  if (Enabled()) {
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Font().Color())));
    DrawCaption(DC, Rect, 0);
  } else {
    // Embossed: a highlight one pixel down and right under the shadow.
    OffsetRect(&Rect, 1, 1);
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
    DrawCaption(DC, Rect, 0);
    OffsetRect(&Rect, -1, -1);
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
    DrawCaption(DC, Rect, 0);
  }
  // Comes last, so whatever an OnDoPaint handler draws on the label lies over the caption.
  DoPaint();
}
