// The skin controls of plain check boxes and radio buttons: the box at the
// window's left is painted from a strip of four frames of the skin (enabled
// and checked, enabled, disabled and checked, disabled); the window paints
// its own text.
#pragma once

#include <string>

#include "zizizarcontrolwnd.h"

class TzizIzarWndCheckMark : public TzizIzarControlWnd {
 public:
  using TzizIzarControlWnd::TzizIzarControlWnd;

 protected:
  // Paints the frame of the named strip that the button's state and the
  // window's enabled state choose, with SkinTransparentColor left out when
  // Keyed, over the form's background colour.
  void PaintCheckMark(const std::string& ImageName, bool Keyed);
};

class TzizIzarWndCheckBox : public TzizIzarWndCheckMark {
 public:
  using TzizIzarWndCheckMark::TzizIzarWndCheckMark;

 protected:
  void PostHandler(TMessage& Message) override;
  void Paint() override;
};

class TzizIzarWndRadioButton : public TzizIzarWndCheckMark {
 public:
  using TzizIzarWndCheckMark::TzizIzarWndCheckMark;

 protected:
  void PostHandler(TMessage& Message) override;
  void Paint() override;
};
