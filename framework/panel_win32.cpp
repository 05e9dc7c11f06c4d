/*
 * Paints a panel from the outside in: outer bevel, border, inner bevel, then the caption on one
 * line. FrameSize adds up the same layers, and ClientRect leaves them out so that aligned children
 * stay inside the frame. Setters that change the frame's size therefore realign as well as
 * repaint.
 */
#include "extctrls.h"

namespace {

// A frame of Width pixels: TopLeft colour on the top and left, BottomRight
// on the others; Rect shrinks to what is inside.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopLeft, TColor BottomRight, std::int32_t Width) {
  for (std::int32_t Step = 0; Step < Width; ++Step) {
    Canvas.Pen().SetColor(TopLeft);
    Canvas.MoveTo(Rect.Left, Rect.Bottom - 1);
    Canvas.LineTo(Rect.Left, Rect.Top);
    // LineTo leaves out its end point, so the top right corner is left to the second colour. For
    // the same reason the last line aims one pixel past the left edge, to cover the bottom left
    // corner.
    Canvas.LineTo(Rect.Right - 1, Rect.Top);
    Canvas.Pen().SetColor(BottomRight);
    Canvas.LineTo(Rect.Right - 1, Rect.Bottom - 1);
    Canvas.LineTo(Rect.Left - 1, Rect.Bottom - 1);
    Rect = TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
  }
}

void Bevel(TCanvas& Canvas, TRect& Rect, TBevelCut Cut, std::int32_t Width) {
  if (Cut == bvNone) return;
  // Any cut other than bvNone and bvRaised is drawn as lowered, with the colours swapped.
  const bool Raised = Cut == bvRaised;
  Frame3D(Canvas, Rect, Raised ? clBtnHighlight : clBtnShadow, Raised ? clBtnShadow : clBtnHighlight, Width);
}

}  // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle =
      csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks | csReplicatable;
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(std::int32_t Value) {
  FBevelWidth = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBorderWidth(std::int32_t Value) {
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TPanel::SetTextValue(const std::wstring& Value) {
  TCustomControl::SetTextValue(Value);
  Invalidate();
}

// Bevel width 1 and border 2 with only the outer bevel give 3; a second bevel makes it 4.
std::int32_t TPanel::FrameSize() const {
  return (FBevelOuter != bvNone ? FBevelWidth : 0) + FBorderWidth + (FBevelInner != bvNone ? FBevelWidth : 0);
}

TRect TPanel::ClientRect() const {
  const TRect Rect = TCustomControl::ClientRect();
  const std::int32_t Size = FrameSize();
  return TRect{Rect.Left + Size, Rect.Top + Size, Rect.Right - Size, Rect.Bottom - Size};
}

void TPanel::Paint() {
  TCanvas& Target = Canvas();
  // Starts from the full size, since ClientRect already excludes the frame to be drawn.
  TRect Rect{0, 0, Width(), Height()};
  Bevel(Target, Rect, FBevelOuter, FBevelWidth);
  Target.Brush().SetColor(Color());
  // Also colours the border strip, which the fill after the inner bevel does not reach.
  Target.FillRect(Rect);
  Rect =
      TRect{Rect.Left + FBorderWidth, Rect.Top + FBorderWidth, Rect.Right - FBorderWidth, Rect.Bottom - FBorderWidth};
  Bevel(Target, Rect, FBevelInner, FBevelWidth);
  Target.FillRect(Rect);
  const std::wstring Text = Caption();
  if (Text.empty()) return;
  // Keeps the brush from filling behind the caption; it is set back to solid at the end for later
  // fills.
  Target.Brush().SetStyle(bsClear);
  RECT Area{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  const HDC DC = Target.Handle();
  const HGDIOBJ Previous = SelectObject(DC, Font().Handle());
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Font().Color())));
  const UINT Side = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  // DT_VCENTER takes effect only together with DT_SINGLELINE.
  DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &Area, Side | DT_VCENTER | DT_SINGLELINE);
  // Puts the earlier font back, so the panel's font does not stay selected in the canvas's DC.
  SelectObject(DC, Previous);
  Target.Brush().SetStyle(bsSolid);
}
