// A panel a skin control lays over part of its control (a scroll bar, a
// drop button): it paints all of itself, so it erases nothing, and after its
// own handling of a left button press or release it passes the press on to
// the control underneath.
#pragma once

#include "extctrls.h"

class TzizIzarOverlayPanel : public TPanel {
 public:
  explicit TzizIzarOverlayPanel(TComponent* AOwner);

  void Dispatch(TMessage& Message) override;

 protected:
  // Msg is WM_LBUTTONDOWN or WM_LBUTTONUP.
  virtual void PassPress(UINT Msg) = 0;
};
