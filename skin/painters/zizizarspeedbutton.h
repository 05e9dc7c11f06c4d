// The skin control of speed buttons: the button's face in the skin's tool
// bar colours (down, hot) or the form's background, then its glyph and
// caption placed as the button places them. The button keeps its own mouse
// handling, so it clicks as it would without the skin.
#pragma once

#include "zizizarcontrolvcl.h"

class TzizIzarSpeedButton : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

 protected:
  bool PreHandler(TMessage& Message) override;
  void Paint() override;
};
