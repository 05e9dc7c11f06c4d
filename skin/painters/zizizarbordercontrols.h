// Skin controls that paint a border over the control's own: a frame in
// "ControlBorderColor" with a line in "ControlBackgroundColor" inside it.
#pragma once

#include "zizizarcontrolvcl.h"
#include "zizizarcontrolwnd.h"

// Framework controls; none for a control whose border style is none or of
// a kind other than a form's, or whose class is in BorderExcludedClassNames.
class TzizIzarBorderWinControl : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

 protected:
  void Paint() override;
};

class TzizIzarBorderWndControl : public TzizIzarControlWnd {
 public:
  using TzizIzarControlWnd::TzizIzarControlWnd;

 protected:
  void Paint() override;
};
