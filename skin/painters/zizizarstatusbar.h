// The skin control of a status bar: its size grip redrawn in the control's
// colour with lines in the inactive title colour.
#pragma once

#include "zizizarcontrolvcl.h"

class TzizIzarStatusBar : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

  bool FollowsParentColor() const override { return true; }

 protected:
  void Paint() override;
};
