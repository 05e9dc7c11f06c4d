// A square of the main form's position group: a panel that the keyboard
// reaches and that shows its focus with a dotted frame inside its bevels.
#pragma once

#include "extctrls.h"

class TPositionSquare : public TPanel {
 public:
  explicit TPositionSquare(TComponent* AOwner);

 protected:
  void Paint() override;
  void DoEnter() override;
  void DoExit() override;
};
