// The skin control of combo boxes with a drop-down list: the border in the
// skin's colours, the open list framed, and the drop button in the form's
// background colour with an arrow, all drawn over the control's own.
#pragma once

#include "zizizarcontrolvcl.h"

class TzizIzarComboBox : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

 protected:
  void Paint() override;
};
