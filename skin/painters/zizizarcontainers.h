// The skin controls of group boxes and panels, which take their parent's
// colour on a skinned form: a group box gets its frame line and caption
// drawn in the skin's border colour over its own; a panel keeps its own
// painting.
#pragma once

#include "zizizarcontrolvcl.h"

class TzizIzarGroupBox : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;
  bool FollowsParentColor() const override { return true; }

 protected:
  void Paint() override;
};

class TzizIzarPanel : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;
  bool FollowsParentColor() const override { return true; }
};
