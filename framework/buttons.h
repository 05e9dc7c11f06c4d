// Buttons painted on their parent: speed buttons with a glyph, alone or in
// groups where one is down at a time.
#pragma once

#include "controls.h"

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
  bool FPressed = false;
  bool FMouseInControl = false;
};
