/*
 * Answers the erase and paint messages itself and returns false for them, while a left press sets
 * the pressed state, repaints and returns true. Paint turns that state, the hot state and the
 * button's own Down into a face, then lays glyph and caption over it.
 */
#include <windows.h>

#include "buttons.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarglyphs.h"
#include "zizizarspeedbutton.h"

bool TzizIzarSpeedButton::PreHandler(TMessage& Message) {
  switch (Message.Msg) {
    // Result 1 tells Windows the background is dealt with; Paint fills the whole area anyway.
    case WM_ERASEBKGND: Message.Result = 1; return false;
    case WM_PAINT: Paint(); return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetPressed(true);
      Repaint();
      return true;
    default: return true;
  }
}

void TzizIzarSpeedButton::Paint() {
  auto& Button = static_cast<TSpeedButton&>(*Control());
  TCanvas& Canvas = Button.Canvas();
  // The button's canvas draws only while its parent paints it: outside that
  // the parent is asked to.
  if (Canvas.Handle() == nullptr) {
    Button.Invalidate();
    return;
  }
  const TRect Client = GetBounds();
  const bool Enabled = GetEnabled();
  const bool Down = (Pressed() && Enabled) || Button.Down();
  if (Down || (Hot() && Enabled)) {
    Canvas.Brush().SetColor(
        Engine().GetSkinInteger(Down ? "ToolBarButtonDownBackgroundColor" : "ToolBarButtonBackgroundColor"));
    Canvas.Pen().SetColor(Engine().GetSkinInteger("ControlBorderColor"));
    Canvas.Rectangle(Client);
  } else {
    FillRectColor(Canvas, Client, Engine().GetFormBackgroundColor());
  }
  const TGlyphButtonLook Look{Button.Glyph(), 1, Button.Layout(), Button.Margin(), Button.Spacing()};
  Canvas.Font().Assign(&Button.Font());
  const TGlyphPlacement Place = PlaceGlyphAndCaption(Button, Look, Canvas, Client);
  // The shift follows the press alone: a button that is merely Down() wears the down face with its
  // content in place.
  const std::int32_t Shift = Pressed() ? 1 : 0;
  DrawGlyphFrame(Canvas, Look, Enabled ? 1 : 2, {Place.Glyph.X + Shift, Place.Glyph.Y + Shift});
  const std::wstring Caption = Button.Caption();
  if (Caption.empty()) return;
  // A clear brush keeps the text from painting a box over the face. Solid is put back because the
  // canvas belongs to the button and outlives this call.
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextRect(
      {Place.Text.Left + Shift, Place.Text.Top + Shift, Place.Text.Right + Shift, Place.Text.Bottom + Shift}, Caption,
      DT_SINGLELINE | DT_CENTER | DT_VCENTER | Button.DrawTextBiDiModeFlagsReadingOnly());
  Canvas.Brush().SetStyle(bsSolid);
}
