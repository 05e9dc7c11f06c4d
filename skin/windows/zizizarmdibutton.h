// A button of a maximized MDI child (minimize, restore or close) that a
// skinned frame shows in its menu bar row: its glyph drawn transparent at
// (1, 1) on the button's colour, framed in black while the mouse is over it.
#pragma once

#include "extctrls.h"
#include "graphics.h"

class TzizIzarMenuBarControlButton : public TPanel {
 public:
  // 18 x 18, in the button face colour.
  explicit TzizIzarMenuBarControlButton(TComponent* AOwner);

  const TBitmap& Glyph() const { return FGlyph; }
  // The button keeps a copy of the picture; the colour of its bottom-left
  // pixel is the transparent one.
  void SetGlyph(const TBitmap& Value);
  bool Hovered() const { return FHovered; }
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;

 private:
  TBitmap FGlyph;
  bool FHovered = false;
};
