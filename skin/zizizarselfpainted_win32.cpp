/*
 * Answers erase and paint messages itself, returning false with Result set, and returns true for
 * every other message.
 */
#include "windowpaint.h"
#include "zizizarselfpainted.h"

bool TzizIzarSelfPaintedControl::PreHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return false;
    case WM_PAINT: {
      const TWindowPaint Painting(GetHandle());
      Paint();
      Message.Result = 0;
      return false;
    }
    default: return true;
  }
}
