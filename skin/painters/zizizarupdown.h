// The skin control of an up-down: two halves in the skin's colours, the one
// the mouse pressed in the tool bar's pressed colour, each with its arrow.
#pragma once

#include <cstdint>

#include "zizizarcontrolvcl.h"

class TUpDown;

class TzizIzarUpDown : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

  // -1 the first half (up or left) is pressed, 1 the second, 0 neither.
  std::int32_t UpDownPressedHalf() const { return FUpDownPressedHalf; }

 protected:
  bool PreHandler(TMessage& Message) override;
  void Paint() override;

 private:
  bool Vertical() const;
  // The two halves of the control's area, the first up or left.
  TRect Half(bool Second) const;

  std::int32_t FUpDownPressedHalf = 0;
};
