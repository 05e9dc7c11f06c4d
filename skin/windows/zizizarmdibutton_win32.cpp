/*
 * Draws a small glyph button off screen and copies it to the panel in one step. Mouse enter and
 * leave messages switch FHovered and invalidate the button, and the next Paint turns that state
 * into a black frame.
 */
#include "zizizarmdibutton.h"
#include "zizizarslicing.h"

TzizIzarMenuBarControlButton::TzizIzarMenuBarControlButton(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetColor(clBtnFace);
  SetBounds(0, 0, 18, 18);
}

void TzizIzarMenuBarControlButton::SetGlyph(const TBitmap& Value) {
  FGlyph.Assign(&Value);
  Invalidate();
}

void TzizIzarMenuBarControlButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The painting covers the whole button.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FHovered = Message.Msg == CM_MOUSEENTER;
      Invalidate();
      // Unlike the erase message, these go on to the panel, so its own mouse handling still runs.
      break;
    default: break;
  }
  TPanel::Dispatch(Message);
}

void TzizIzarMenuBarControlButton::Paint() {
  // Drawn aside and copied at once, so that the button does not flicker.
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Width(), Height());
  TCanvas& Target = Picture.Canvas();
  Target.Brush().SetColor(Color());
  const TRect Client = ClientRect();
  Target.FillRect(TRect{0, 0, Width(), Height()});
  // An empty glyph leaves the plain colour without a hover frame, and no pixel is read from a
  // picture that has none.
  if (FGlyph.Width() > 0 && FGlyph.Height() > 0) {
    if (FHovered) {
      Target.Brush().SetColor(clBlack);
      Target.FrameRect(Client);
    }
    const TRect Whole{0, 0, FGlyph.Width(), FGlyph.Height()};
    // Starting at (1, 1) keeps the glyph inside the frame: one of 16 x 16 covers 1 to 16 of the 18
    // pixels.
    DrawPart(Target, TRect{1, 1, 1 + FGlyph.Width(), 1 + FGlyph.Height()}, FGlyph, Whole,
             FGlyph.Canvas().Pixels(0, FGlyph.Height() - 1));
  }
  Canvas().Draw(0, 0, Picture);
}
