// The skin controls of containers. Group boxes and panels take their
// parent's colour on a skinned form: a group box gets its frame line and
// caption drawn in the skin's border colour over its own; a panel keeps its
// own painting. A frame paints nothing of its own either, but being skinned
// it has the components it owns skinned too.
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

class TzizIzarFrame : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;
};
