/*
 * Draws the mark of a check box or radio button over the control's own, composed in a small
 * picture first so that it appears in one step. Both kinds share the painting; they differ in the
 * bitmap, in whether a key colour is left out, and in how they treat a double click.
 */
#include <windows.h>

#include <algorithm>
#include <optional>

#include "stdctrls.h"
#include "zizizarcheckmarks.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarslicing.h"

namespace {

constexpr std::int32_t MarkFrames = 4;
// The smallest picture the mark is drawn on.
constexpr std::int32_t MinimumMarkSize = 13;

std::int32_t MarkFrame(bool Enabled, bool Checked) {
  if (Enabled) return Checked ? 1 : 2;
  return Checked ? 3 : 4;
}

}  // namespace

void TzizIzarCheckMark::PostHandler(TMessage& Message) {
  TzizIzarControlVCL::PostHandler(Message);
  if (Message.Msg == BM_SETCHECK) Repaint();
}

void TzizIzarCheckMark::Paint() {
  auto& Mark = static_cast<TButtonControl&>(*Control());
  TBitmap& Image = Engine().SkinBitmap(ImageName(), MarkFrame(GetEnabled(), Mark.Checked()), MarkFrames);
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  // The picture is at least 13 x 13 and filled with the control's colour, so a mark of 11 x 11
  // also blanks the two columns and rows beyond it.
  Picture.SetSize(std::max(Image.Width(), MinimumMarkSize), std::max(Image.Height(), MinimumMarkSize));
  FillRectColor(Picture.Canvas(), {0, 0, Picture.Width(), Picture.Height()}, Mark.Color());
  const TRect Whole{0, 0, Image.Width(), Image.Height()};
  DrawPart(Picture.Canvas(), Whole, Image, Whole,
           TransparentImage() ? TSkinKey(Image.Canvas().Pixels(0, Image.Height() - 1)) : std::nullopt);
  // The caption follows the box: a box at the left reads before its caption.
  auto* Box = dynamic_cast<TCheckBox*>(&Mark);
  // Anything but a check box counts as taRightJustify, so only its reading order can move the mark
  // to the right.
  const TAlignment Alignment = Box != nullptr ? Box->Alignment() : taRightJustify;
  const bool BoxAtLeft = (Alignment == taRightJustify && !Mark.UseRightToLeftReading()) ||
                         (Alignment == taLeftJustify && Mark.UseRightToLeftReading());
  // On a control 120 wide, a mark 13 wide at the right starts at 120 - 13 - 1 = 106.
  const std::int32_t X = BoxAtLeft ? 0 : Mark.Width() - Image.Width() - 1;
  DrawBitmapAt(Picture, {X, (Mark.ClientHeight() - Image.Height()) / 2});
}

void TzizIzarCheckBox::PostHandler(TMessage& Message) {
  TzizIzarCheckMark::PostHandler(Message);
  if (Message.Msg == WM_LBUTTONDBLCLK) Repaint();
}

bool TzizIzarRadioButton::PreHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDBLCLK:
      if (Control()->OnDblClick) Control()->OnDblClick(Control());
      return false;
    case WM_ERASEBKGND: Message.Result = 1; return false;
    default: return true;
  }
}
