// The skin control of a plain combo box (also the one inside an extended
// combo box): the skin's border over the box's own, and a drop button in the
// skin's colours over the box's own button.
#pragma once

#include "zizizarbordercontrols.h"

class TzizIzarWndComboBox : public TzizIzarBorderWndControl {
 public:
  using TzizIzarBorderWndControl::TzizIzarBorderWndControl;

 protected:
  // Nothing while the box does not tell where its parts lie.
  void Paint() override;
};
