/*
 * Hooks a framework control by setting its window-procedure property to a lambda that leads to
 * ControlDispatcher and on to the base class's HandleMessage. FControl is the state shared by all
 * parts: Release and the watch's notification both set it to null, after which the queries answer
 * with empty bounds, no handle and disabled.
 */
#include "zizizarcontrolvcl.h"
#include "zizizarengine.h"
#include "zizizarwindow.h"

// Hears of the control's destruction, whoever frees it.
class TzizIzarControlVCL::TControlWatch : public TComponent {
 public:
  TControlWatch(TzizIzarControlVCL& Skin, TControl& Control) : TComponent(nullptr), FSkin(Skin) {
    FreeNotification(&Control);
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Only the pointer is cleared here; with it null, Release later leaves the removed control
    // alone.
    if (Operation == opRemove && AComponent == FSkin.FControl) FSkin.FControl = nullptr;
  }

 private:
  TzizIzarControlVCL& FSkin;
};

// FPrevious is read before the body installs the lambda; read afterwards, it would lead back to
// this object without end. The lambda holds a bare this, so the destructor has to release the
// control.
TzizIzarControlVCL::TzizIzarControlVCL(TControl& Control, TzizIzarWindow& Window)
    : TzizIzarControl(Window),
      FControl(&Control),
      FPrevious(Control.WindowProc()),
      FWatch(std::make_unique<TControlWatch>(*this, Control)) {
  Control.SetWindowProc([this](TMessage& Message) { ControlDispatcher(Message); });
}

TzizIzarControlVCL::~TzizIzarControlVCL() { Release(); }

void TzizIzarControlVCL::Release() {
  if (FControl == nullptr) return;
  FControl->SetWindowProc(FPrevious);
  FControl = nullptr;
}

void TzizIzarControlVCL::ControlDispatcher(TMessage& Message) {
  if ((FControl->ComponentState() & csDestroying) != 0) {
    // The control's last messages reach its own procedure alone.
    const TWndMethod Own = FPrevious;
    // Releasing before the call means that messages sent while Own runs also bypass this object.
    Release();
    Own(Message);
    return;
  }
  HandleMessage(Message);
}

bool TzizIzarControlVCL::Skins() const {
  // The null test must come first, because the tag is read through FControl.
  return FControl != nullptr && FControl->Tag() != Engine().DisabledTag() && TzizIzarControl::Skins();
}

// Through a copy: the control's own handling may free this object.
void TzizIzarControlVCL::CallPrevious(TMessage& Message) {
  const TWndMethod Previous = FPrevious;
  Previous(Message);
}

TRect TzizIzarControlVCL::GetBounds() const { return FControl != nullptr ? FControl->ClientRect() : TRect{}; }

HWND TzizIzarControlVCL::GetHandle() const {
  // The cast gives null for a control without a window of its own as well as for a null FControl,
  // and Handle is read only once a handle exists.
  auto* Window = dynamic_cast<TWinControl*>(FControl);
  return Window != nullptr && Window->HandleAllocated() ? Window->Handle() : nullptr;
}

bool TzizIzarControlVCL::GetEnabled() const { return FControl != nullptr && FControl->Enabled(); }
