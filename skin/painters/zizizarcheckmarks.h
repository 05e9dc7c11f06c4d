// The skin controls of check boxes and radio buttons: the box or circle is
// drawn over the control's own from the skin's "CheckBoxImage" or
// "RadioButtonImage" (frames: enabled and checked, enabled, disabled and
// checked, disabled), on the side the control's alignment and reading order
// put it; the control paints its caption itself.
#pragma once

#include <string>

#include "zizizarcontrolvcl.h"

class TzizIzarCheckMark : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;

 protected:
  // Repaints on a change of the check state as well.
  void PostHandler(TMessage& Message) override;
  void Paint() override;
  // The skin bitmap of the mark.
  virtual std::string ImageName() const = 0;
  // Whether the mark's colour of its bottom-left pixel is left out.
  virtual bool TransparentImage() const = 0;
};

class TzizIzarCheckBox : public TzizIzarCheckMark {
 public:
  using TzizIzarCheckMark::TzizIzarCheckMark;

 protected:
  void PostHandler(TMessage& Message) override;
  std::string ImageName() const override { return "CheckBoxImage"; }
  bool TransparentImage() const override { return false; }
};

// A double click only fires the button's OnDblClick; the background is the mark's.
class TzizIzarRadioButton : public TzizIzarCheckMark {
 public:
  using TzizIzarCheckMark::TzizIzarCheckMark;

 protected:
  bool PreHandler(TMessage& Message) override;
  std::string ImageName() const override { return "RadioButtonImage"; }
  bool TransparentImage() const override { return true; }
};
