// Skin controls that paint the whole control themselves: the control's own
// painting and background erasing never run while the skin shows.
#pragma once

#include "zizizarcontrolvcl.h"

class TzizIzarSelfPaintedControl : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

 protected:
  // Erasing is left out; painting validates the window and calls Paint.
  bool PreHandler(TMessage& Message) override;
};
