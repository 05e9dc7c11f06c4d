// The skin control of a scroll bar control: arrows and thumb drawn from the
// skin's scroll bar images over the whole window. A skinned bar takes no
// part in the tab order.
#pragma once

#include "zizizarcontrolvcl.h"
#include "zizizarreplacedsetting.h"

class TScrollBar;

class TzizIzarScrollBar : public TzizIzarControlVCL {
 public:
  TzizIzarScrollBar(TControl& Control, TzizIzarWindow& Window);

  void SkinStateChanged() override;
  void Detached() override;

 protected:
  void PostHandler(TMessage& Message) override;
  void Paint() override;

 private:
  TScrollBar& Bar() const;

  TSkinReplacedSetting<bool> FTabStop;
};
