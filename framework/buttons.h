// Buttons with a glyph: speed buttons painted on their parent, alone or in
// groups where one is down at a time, and push buttons with a picture.
#pragma once

#include "controls.h"
#include "glyphlayout.h"
#include "stdctrls.h"

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);

  // The picture beside the caption; its bottom-left colour is transparent.
  // Changes show at the next painting (Invalidate).
  TBitmap& Glyph() { return FGlyph; }
  // Buttons of a parent with the same group index above 0 are down one at a
  // time; a click pushes a button of a group down.
  std::int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(std::int32_t Value) { FGroupIndex = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // A click on the down button of a group lifts it again.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  // Without a frame until the mouse is over it.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // Glyph and caption placed by CalcGlyphLayout.
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  std::int32_t Margin() const { return FMargin; }
  void SetMargin(std::int32_t Value);
  std::int32_t Spacing() const { return FSpacing; }
  void SetSpacing(std::int32_t Value);

  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;

 private:
  void DrawGlyph(TCanvas& Target, std::int32_t X, std::int32_t Y);

  TBitmap FGlyph;
  std::int32_t FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FFlat = false;
  TButtonLayout FLayout = blGlyphLeft;
  std::int32_t FMargin = -1;
  std::int32_t FSpacing = 4;
  bool FPressed = false;
  bool FMouseInControl = false;
};

// A push button that shows a glyph beside its caption, placed by Layout,
// Margin and Spacing (CalcGlyphLayout): by default left of it, the two
// centred as a group Spacing pixels apart. It acts as a TButton
// (ModalResult, Default, Cancel, OnClick) and draws itself as the
// platform's push button, with its pressed, focused and default states.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* AOwner);

  // The picture, its bottom-left colour transparent. With NumGlyphs of 2 or
  // more it is a strip of equal pictures: the first for the enabled button,
  // the second for the disabled one. Changes show at the next painting
  // (Invalidate).
  TBitmap& Glyph() { return FGlyph; }
  std::int32_t NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(std::int32_t Value);
  std::int32_t Spacing() const { return FSpacing; }
  void SetSpacing(std::int32_t Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  std::int32_t Margin() const { return FMargin; }
  void SetMargin(std::int32_t Value);

  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  void DrawItem(const DRAWITEMSTRUCT& Item);
  // The glyph's picture of the given frame (0: enabled, 1: disabled) at X, Y.
  void DrawGlyphFrame(HDC DC, std::int32_t Frame, std::int32_t X, std::int32_t Y);
  // The enabled picture embossed in the system's light and dark shades.
  void DrawDisabledGlyph(HDC DC, std::int32_t X, std::int32_t Y);

  TBitmap FGlyph;
  std::int32_t FNumGlyphs = 1;
  std::int32_t FSpacing = 4;
  TButtonLayout FLayout = blGlyphLeft;
  std::int32_t FMargin = -1;
};
