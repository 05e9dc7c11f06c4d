// The skin control of push buttons and glyph buttons: the button is drawn
// from the skin's "ButtonImage" (normal, hot and pressed frames) with its
// focus rectangle, glyph and caption, and the skin control decides when the
// button clicks: a mouse press released over the button, Return, or Space
// released after it was pressed, each once.
#pragma once

#include "zizizarcontrolvcl.h"

class TButton;

class TzizIzarButton : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

  void Init() override;
  // A press held while the skin goes is dropped, and the mouse let go.
  void SkinStateChanged() override;
  void Detached() override;

 protected:
  bool PreHandler(TMessage& Message) override;
  void PostHandler(TMessage& Message) override;
  void Paint() override;
  void KeyUp(WPARAM Key) override;
  void MouseDown() override;
  void MouseUp() override;

 private:
  TButton& Button() const;
  void CancelPress();
  // Paints the glyph of a glyph button onto Picture and answers the caption's rectangle.
  TRect DrawGlyph(TBitmap& Picture, const TRect& Client);

  bool FClickPending = false;
  // Whether the last left button release was over the button.
  bool FReleasedInside = false;
};
