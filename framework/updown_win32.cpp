/*
 * Wraps the common-controls up-down window, a pair of arrows that steps a number and writes it
 * into an associated window. Range, increment and position are kept in fields, sent by
 * InitializeWindow and kept in step by the setters. While a window exists, Position reads the
 * value from it; FPosition is the last value set or reported, which lets Dispatch tell the
 * direction of a step. OnChanging can refuse a step beforehand, and OnClick follows one that
 * changed the value.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csCaptureMouse | csDoubleClicks;
  SetBounds(0, 0, 17, 25);
}

void TUpDown::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TUpDown";
  Params.SubClassOf = UPDOWN_CLASSW;
  Params.Style |= UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS;
  if (FOrientation == udHorizontal) Params.Style |= UDS_HORZ;
}

void TUpDown::SetOrientation(TUDOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  // A style of the window, which only a new window takes.
  if (HandleAllocated()) RecreateWnd();
}

void TUpDown::InitializeWindow() {
  TWinControl::InitializeWindow();
  SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
  // A single entry starting at 0 seconds, so the step stays the same however long an arrow is
  // held.
  UDACCEL Accel{0, static_cast<UINT>(FIncrement)};
  SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&Accel));
  if (FAssociate != nullptr) SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(FAssociate->Handle()), 0);
  // Last, because the control limits the position to its range and UDS_SETBUDDYINT makes it write
  // the number into the buddy window.
  SendMessageW(Handle(), UDM_SETPOS32, 0, FPosition);
}

void TUpDown::SetMin(std::int32_t Value) {
  FMin = Value;
  if (HandleAllocated()) SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
}

void TUpDown::SetMax(std::int32_t Value) {
  FMax = Value;
  if (HandleAllocated()) SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
}

std::int32_t TUpDown::Position() const {
  if (!HandleAllocated()) return FPosition;
  // Handle() is not const because it can create a window; here one exists, so this only reads.
  return static_cast<std::int32_t>(SendMessageW(const_cast<TUpDown*>(this)->Handle(), UDM_GETPOS32, 0, 0));
}

void TUpDown::SetPosition(std::int32_t Value) {
  // The range may run backwards, and std::clamp needs ordered bounds: with FMin 100 and FMax 0,
  // 150 becomes 100.
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  if (HandleAllocated()) SendMessageW(Handle(), UDM_SETPOS32, 0, FPosition);
}

void TUpDown::SetIncrement(std::int32_t Value) {
  FIncrement = Value;
  if (!HandleAllocated()) return;
  UDACCEL Accel{0, static_cast<UINT>(Value)};
  SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&Accel));
}

void TUpDown::SetAssociate(TWinControl* Value) {
  FAssociate = Value;
  // Lets Notification hear when the associate goes away, so that it can drop the pointer.
  if (Value != nullptr) Value->FreeNotification(this);
  if (HandleAllocated()) {
    SendMessageW(Handle(), UDM_SETBUDDY, Value != nullptr ? reinterpret_cast<WPARAM>(Value->Handle()) : 0, 0);
    SendMessageW(Handle(), UDM_SETPOS32, 0, FPosition);
  }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TUpDown::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      const auto* Notify = reinterpret_cast<const NMUPDOWN*>(Message.LParam);
      if (Notify->hdr.code != UDN_DELTAPOS) return;
      bool Allow = true;
      if (OnChanging) OnChanging(this, Allow);
      // A nonzero result tells the control to leave its position as it is.
      Message.Result = Allow ? 0 : 1;
      return;
    }
    case CN_VSCROLL:
    case CN_HSCROLL: {
      if (LOWORD(Message.WParam) != SB_THUMBPOSITION) return;
      const std::int32_t Now = Position();
      const std::int32_t Before = FPosition;
      // Stored before OnClick, so that a position set by the handler is not overwritten. Going
      // from 5 to 6 reports btNext.
      FPosition = Now;
      if (Now != Before && OnClick) OnClick(this, Now > Before ? btNext : btPrev);
      return;
    }
    default: TWinControl::Dispatch(Message);
  }
}
