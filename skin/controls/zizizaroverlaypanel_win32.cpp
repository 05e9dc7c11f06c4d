/*
 * Answers background erasing at once, and hands every other message to TPanel before a left press
 * or release goes on to PassPress.
 */
#include "zizizaroverlaypanel.h"

TzizIzarOverlayPanel::TzizIzarOverlayPanel(TComponent* AOwner) : TPanel(AOwner) { SetBevelOuter(bvNone); }

void TzizIzarOverlayPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TPanel::Dispatch(Message);
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONUP) PassPress(Message.Msg);
}
