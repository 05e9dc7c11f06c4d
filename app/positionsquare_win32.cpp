/*
 * Lets the panel paint first and draws the dotted rectangle over it, since the panel's own
 * painting would cover an earlier frame; focus changes only request a repaint.
 */
#include <windows.h>

#include "positionsquare.h"

TPositionSquare::TPositionSquare(TComponent* AOwner) : TPanel(AOwner) {}

void TPositionSquare::Paint() {
  TPanel::Paint();
  if (!Focused()) return;
  const TRect Inside = ClientRect();
  const RECT Area{Inside.Left, Inside.Top, Inside.Right, Inside.Bottom};
  DrawFocusRect(Canvas().Handle(), &Area);
}

// The focus frame comes and goes with the focus.
void TPositionSquare::DoEnter() {
  Invalidate();
  TPanel::DoEnter();
}

void TPositionSquare::DoExit() {
  Invalidate();
  TPanel::DoExit();
}
