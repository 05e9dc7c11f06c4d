/*
 * Wraps the common controls' progress bar as a framework control. The fields hold range and
 * position even without a window; the setters clamp them and send them on only while a handle
 * exists, and InitializeWindow hands them to the window once it is made.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
  SetBounds(0, 0, 150, 16);
}

void TProgressBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TProgressBar";
  Params.SubClassOf = PROGRESS_CLASSW;
  if (FOrientation == pbVertical) Params.Style |= PBS_VERTICAL;
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  // A style of the window, which only a new window takes.
  if (HandleAllocated()) RecreateWnd();
}

void TProgressBar::InitializeWindow() {
  TWinControl::InitializeWindow();
  SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::SetRange(std::int32_t NewMin, std::int32_t NewMax) {
  FMin = NewMin;
  // A maximum below the minimum is raised to it, as std::clamp needs ordered bounds: SetRange(10,
  // 5) gives 10 to 10 and position 10.
  FMax = std::max(NewMin, NewMax);
  FPosition = std::clamp(FPosition, FMin, FMax);
  if (!HandleAllocated()) return;
  // The range goes first, since the control limits a position to the range it has.
  SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::SetPosition(std::int32_t Value) {
  FPosition = std::clamp(Value, FMin, FMax);
  if (HandleAllocated()) SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}
