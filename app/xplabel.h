// A plain text label painted on its parent that reports each painting,
// sizing and change through OnDoPaint.
#pragma once

#include <cstdint>
#include <string>

#include "controls.h"
#include "stdctrls.h"

// Where the text lies between the label's top and bottom.
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

// Draws its caption as the framework's label does. With AutoSize it takes
// the size of its text (keeping its right edge when right-aligned); a
// disabled label shows its text embossed. It is opaque unless the visual
// themes are on; Transparent changes that. OnMouseEnter and OnMouseLeave
// follow the pointer.
class TCustomXPLabel : public TGraphicControl {
 public:
  explicit TCustomXPLabel(TComponent* AOwner);

  // After every painting and sizing, and from every property setter.
  TNotifyEvent OnDoPaint;

 protected:
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // On: an '&' marks the next letter, which is underlined.
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return (FControlStyle & csOpaque) == 0; }
  void SetTransparent(bool Value);

  // The text the label draws and measures.
  virtual std::wstring CaptionForDrawing() const { return Caption(); }

  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetTextValue(const std::wstring& Value) override;
  void FontChanged() override;

 private:
  void AdjustBounds();
  // Draws (or with DT_CALCRECT in Extra measures into Rect) the text with
  // the label's font, word break, tab expansion and accelerator flags.
  void DrawCaption(HDC DC, RECT& Rect, UINT Extra);
  void DoPaint();

  TWinControl* FFocusControl = nullptr;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
};

class TXPLabel : public TCustomXPLabel {
 public:
  using TCustomXPLabel::TCustomXPLabel;

  using TCustomXPLabel::Alignment;
  using TCustomXPLabel::AutoSize;
  using TCustomXPLabel::FocusControl;
  using TCustomXPLabel::Layout;
  using TCustomXPLabel::SetAlignment;
  using TCustomXPLabel::SetAutoSize;
  using TCustomXPLabel::SetFocusControl;
  using TCustomXPLabel::SetLayout;
  using TCustomXPLabel::SetShowAccelChar;
  using TCustomXPLabel::SetTransparent;
  using TCustomXPLabel::SetWordWrap;
  using TCustomXPLabel::ShowAccelChar;
  using TCustomXPLabel::Transparent;
  using TCustomXPLabel::WordWrap;
};
