/*
 * Sets a frame up as a 320 by 240 container of controls with its own window class name.
 */
#include "forms.h"

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  SetParentColor(true);
  SetBounds(0, 0, 320, 240);
}

void TFrame::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TFrame";
}
