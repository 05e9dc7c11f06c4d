// The skin control of a framework control: it takes the control's
// window-procedure property while it lives and puts the control's own
// procedure back when it is freed, and as soon as the control's destruction
// begins, so that the control ends with its own procedure. A control freed
// first is forgotten and never reached again.
#pragma once

#include <memory>

#include "controls.h"
#include "zizizarcontrol.h"

class TzizIzarControlVCL : public TzizIzarControl {
 public:
  TzizIzarControlVCL(TControl& Control, TzizIzarWindow& Window);
  ~TzizIzarControlVCL() override;

  // nullptr once the control is gone.
  TControl* Control() const { return FControl; }
  TRect GetBounds() const override;
  HWND GetHandle() const override;
  bool GetEnabled() const override;

 protected:
  // Not while the control's tag is the engine's disabled tag.
  bool Skins() const override;
  void CallPrevious(TMessage& Message) override;

 private:
  class TControlWatch;
  void ControlDispatcher(TMessage& Message);
  // Puts the control's own procedure back and forgets the control.
  void Release();

  TControl* FControl;
  TWndMethod FPrevious;
  std::unique_ptr<TControlWatch> FWatch;
};
