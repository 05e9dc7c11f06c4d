/*
 * Paints check boxes and radio buttons by asking the native button for its state, choosing one of
 * four frames of a skin picture and drawing it over the form's background colour. Both controls
 * share PaintCheckMark, which composes off screen and then puts the result at the top left. Their
 * message handlers let the base class act first, so the repaint shows the state it left.
 */
#include <algorithm>
#include <optional>

#include "graphics.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarslicing.h"
#include "zizizarwndcheckmarks.h"

void TzizIzarWndCheckMark::PaintCheckMark(const std::string& ImageName, bool Keyed) {
  const HWND Button = GetHandle();
  if (Button == nullptr) return;
  // Any state but unchecked, the indeterminate one too, shows the check.
  const bool Checked = SendMessageW(Button, BM_GETCHECK, 0, 0) != BST_UNCHECKED;
  // Frame 1 is enabled and checked, 2 enabled and unchecked, 3 disabled and checked, 4 disabled
  // and unchecked.
  const std::int32_t Frame = GetEnabled() ? (Checked ? 1 : 2) : (Checked ? 3 : 4);
  TBitmap& Image = Engine().SkinBitmap(ImageName, Frame, 4);
  const std::int32_t W = Image.Width(), H = Image.Height();
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  // A 13 x 13 frame in a window 17 high gives a 14 x 17 picture, so background also covers the
  // space under the image.
  Picture.SetSize(std::max(W, 14), std::max(H, WindowHeight()));
  FillRectColor(Picture.Canvas(), {0, 0, Picture.Width(), Picture.Height()}, Engine().GetFormBackgroundColor());
  DrawPart(Picture.Canvas(), {0, 0, W, H}, Image, {0, 0, W, H}, Keyed ? TSkinKey(SkinTransparentColor) : std::nullopt);
  DrawBitmapAt(Picture, {0, 0});
}

void TzizIzarWndCheckBox::PostHandler(TMessage& Message) {
  TzizIzarWndCheckMark::PostHandler(Message);
  if (Message.Msg == WM_LBUTTONDBLCLK) Repaint();
}

void TzizIzarWndCheckBox::Paint() { PaintCheckMark("CheckBoxImage", false); }

void TzizIzarWndRadioButton::PostHandler(TMessage& Message) {
  TzizIzarWndCheckMark::PostHandler(Message);
  if (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == BM_SETCHECK) Repaint();
}

void TzizIzarWndRadioButton::Paint() { PaintCheckMark("RadioButtonImage", true); }
