#include <algorithm>
#include <cstdlib>

#include "stdctrls.h"

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csAcceptsControls | csSetCaption | csDoubleClicks;
  SetParentColor(true);
  SetBounds(0, 0, 185, 105);
}

void TGroupBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TGroupBox";
  Params.SubClassOf = L"BUTTON";
  Params.Style |= BS_GROUPBOX;
}

void TGroupBox::Dispatch(TMessage& Message) {
  // The standard group box leaves its inside to its parent, which does not
  // paint under its children's windows.
  if (Message.Msg == WM_ERASEBKGND) {
    RECT Client;
    GetClientRect(Handle(), &Client);
    FillRect(reinterpret_cast<HDC>(Message.WParam), &Client, BackgroundBrush());
    Message.Result = 1;
    return;
  }
  TWinControl::Dispatch(Message);
}

// Aligned children stay inside the frame, below the caption.
TRect TGroupBox::ClientRect() const {
  const TRect Rect = TWinControl::ClientRect();
  const std::int32_t CaptionHeight = std::max(std::abs(Font().Height()), 8);
  return TRect{Rect.Left + 2, Rect.Top + CaptionHeight + 2, Rect.Right - 2, Rect.Bottom - 2};
}
