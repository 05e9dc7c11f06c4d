/*
 * Wraps the common-controls trackbar. Settings live in fields that work without a window;
 * CreateParams turns some into window styles, and InitializeWindow sends the others once the
 * window exists. Setters keep an existing window in step, by a message where the control has one
 * and by recreating the window where the setting is a style. Thumb movement comes back as a
 * reflected scroll message, so user and program changes both reach OnChange through SetPosition.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csCaptureMouse | csDoubleClicks;
  SetParentColor(true);
  SetTabStop(true);
  SetBounds(0, 0, 150, 45);
}

void TTrackBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TTrackBar";
  Params.SubClassOf = TRACKBAR_CLASSW;
  Params.Style |= FOrientation == trVertical ? TBS_VERT : TBS_HORZ;
  if (FTickStyle == tsNone) Params.Style |= TBS_NOTICKS;
  if (FTickStyle == tsAuto) Params.Style |= TBS_AUTOTICKS;
  // Below or right of the channel is the window's default side.
  if (FTickMarks == tmTopLeft) Params.Style |= TBS_TOP;
  if (FTickMarks == tmBoth) Params.Style |= TBS_BOTH;
  if (FThumbLength > 0) Params.Style |= TBS_FIXEDLENGTH;
}

void TTrackBar::InitializeWindow() {
  TWinControl::InitializeWindow();
  SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, FMin);
  SendMessageW(Handle(), TBM_SETRANGEMAX, FALSE, FMax);
  SendMessageW(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(FFrequency), 0);
  if (FThumbLength > 0) SendMessageW(Handle(), TBM_SETTHUMBLENGTH, static_cast<WPARAM>(FThumbLength), 0);
  // Sent after the range, because the control limits a position to the range it has at that
  // moment.
  SendMessageW(Handle(), TBM_SETPOS, TRUE, FPosition);
}

void TTrackBar::SetRange(std::int32_t NewMin, std::int32_t NewMax) {
  FMin = NewMin;
  // SetRange(10, 5) gives 10..10. The clamp in SetPosition needs FMin not above FMax.
  FMax = std::max(NewMin, NewMax);
  if (HandleAllocated()) {
    SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, FMin);
    SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, FMax);
  }
  // Pulls the position into the new range: 80 under a new range of 0..50 becomes 50 and raises
  // OnChange.
  SetPosition(FPosition);
}

void TTrackBar::SetPosition(std::int32_t Value) {
  const std::int32_t Clamped = std::clamp(Value, FMin, FMax);
  if (HandleAllocated()) SendMessageW(Handle(), TBM_SETPOS, TRUE, Clamped);
  if (Clamped == FPosition) return;
  FPosition = Clamped;
  if (OnChange && (ComponentState() & csLoading) == 0) OnChange(this);
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  if (Value == FTickStyle) return;
  FTickStyle = Value;
  // A style of the window, which only a new window takes.
  if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  if (Value == FTickMarks) return;
  FTickMarks = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetFrequency(std::int32_t Value) {
  FFrequency = Value;
  if (HandleAllocated()) SendMessageW(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(Value), 0);
}

void TTrackBar::SetThumbLength(std::int32_t Value) {
  // Only crossing zero changes the style: 0 to 20 recreates the window, 20 to 25 just sends the
  // length.
  const bool StyleChanges = (Value > 0) != (FThumbLength > 0);
  FThumbLength = Value;
  // The fixed length is a style of the window, which only a new window takes.
  if (StyleChanges && HandleAllocated()) {
    RecreateWnd();
  } else if (Value > 0 && HandleAllocated()) {
    SendMessageW(Handle(), TBM_SETTHUMBLENGTH, static_cast<WPARAM>(Value), 0);
  }
}

void TTrackBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
    // The window has already moved its thumb while FPosition still holds the old value, so
    // SetPosition sees the difference. A repeated notice at the same place raises nothing.
    SetPosition(static_cast<std::int32_t>(SendMessageW(Handle(), TBM_GETPOS, 0, 0)));
    return;
  }
  TWinControl::Dispatch(Message);
}
