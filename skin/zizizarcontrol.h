// The skin object of one child control of a skinned window. The painters
// derive from it; the skinned window keeps its skin controls, tells them when
// skinning is switched or the skin changes, and marks them detached before it
// frees them.
#pragma once

#include "object.h"

class TzizIzarWindow;

class TzizIzarControl : public TObject {
 public:
  explicit TzizIzarControl(TzizIzarWindow& Window) : FWindow(Window) {}

  TzizIzarWindow& Window() const { return FWindow; }
  // The engine switched skinning or loaded another skin.
  virtual void SkinStateChanged() {}
  // The skinned window lets go of the control; nothing may reach it after.
  virtual void Detached() { FDetached = true; }
  bool IsDetached() const { return FDetached; }

 private:
  TzizIzarWindow& FWindow;
  bool FDetached = false;
};
