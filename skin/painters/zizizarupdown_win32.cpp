/*
 * Tracks which half of an up-down the mouse pressed and paints both halves off screen before
 * copying them to the window. PreHandler sets the pressed half on a left press, clears it on
 * release and returns true for every message. Hit test and painting both take their rectangles
 * from Half, so the pressed half and the painted one agree.
 */
#include <windowsx.h>

#include "comctrls.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarupdown.h"

namespace {

// With its edges.
bool Holds(const TRect& Rect, std::int32_t X, std::int32_t Y) {
  return X >= Rect.Left && X <= Rect.Right && Y >= Rect.Top && Y <= Rect.Bottom;
}

}  // namespace

bool TzizIzarUpDown::Vertical() const { return static_cast<const TUpDown&>(*Control()).Orientation() == udVertical; }

// The halves leave one pixel between them: with H = 20 the first ends at 10 and the second starts
// at 11. Holds counts the edges in, so a press at Y = 10 belongs to the first half.
TRect TzizIzarUpDown::Half(bool Second) const {
  const std::int32_t W = Control()->Width(), H = Control()->Height();
  if (Vertical()) return Second ? TRect{0, H / 2 + 1, W, H} : TRect{0, 0, W, H / 2};
  return Second ? TRect{W / 2 + 1, 0, W, H} : TRect{0, 0, W / 2, H};
}

bool TzizIzarUpDown::PreHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      const std::int32_t X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
      FUpDownPressedHalf = Holds(Half(false), X, Y) ? -1 : Holds(Half(true), X, Y) ? 1 : 0;
      break;
    }
    case WM_LBUTTONUP: FUpDownPressedHalf = 0; break;
    case WM_LBUTTONDBLCLK: Repaint(); break;
    default: break;
  }
  return true;
}

void TzizIzarUpDown::Paint() {
  if (GetHandle() == nullptr) return;
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Control()->Width(), Control()->Height());
  TCanvas& Canvas = Picture.Canvas();
  const bool Upright = Vertical();
  for (const bool Second : {false, true}) {
    const TRect R = Half(Second);
    // The arrows take the pen for themselves.
    Canvas.Pen().SetColor(Engine().GetSkinInteger("ControlBorderColor"));
    // The value 0 matches neither half, so both get the form's background.
    const bool Pressed = FUpDownPressedHalf == (Second ? 1 : -1);
    Canvas.Brush().SetColor(Pressed ? Engine().GetSkinInteger("ToolBarButtonDownBackgroundColor")
                                    : Engine().GetFormBackgroundColor());
    Canvas.Rectangle(R);
    // P moves a pressed half's arrow one pixel right and down. In an upright half 16 wide and 10
    // high, the up arrow is drawn at 8, 3 from the half's corner, or at 9, 4 when pressed.
    const std::int32_t W = R.Right - R.Left, H = R.Bottom - R.Top, P = Pressed ? 1 : 0;
    if (Upright && !Second)
      DrawArrowUp(Canvas, R.Left + (W - 6) / 2 + P + 3, R.Top + (H - 6) / 2 + P + 1, GetEnabled());
    if (Upright && Second) DrawArrowDown(Canvas, R.Left + (W - 6) / 2 + P, R.Top + (H - 6) / 2 + P + 1, GetEnabled());
    if (!Upright && !Second) DrawArrowLeft(Canvas, R.Left + (W - 3) / 2 + P, R.Top + H / 2 + P, GetEnabled());
    if (!Upright && Second) DrawArrowRight(Canvas, R.Left + (W - 3) / 2 + P, R.Top + (H - 6) / 2 + P, GetEnabled());
  }
  DrawBitmapAt(Picture, {0, 0});
}
