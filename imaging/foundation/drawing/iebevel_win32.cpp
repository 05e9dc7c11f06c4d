/*
 * Draws a two-coloured frame through one template that serves both canvas types. The callers
 * prepare the pen and pass a callable that changes its colour, so the template needs nothing of
 * the pen's type. Those pen settings, and the last colour, remain on the canvas afterwards.
 */
#include "iecanvashelpers.h"

namespace {

// The bevel's two polylines on either kind of canvas.
template <typename TAnyCanvas, typename TSetColor>
void DrawBevel(TAnyCanvas& Canvas, TSetColor SetColor, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
               std::int32_t Y2, TColor TopLeftColor, TColor BottomRightColor) {
  SetColor(TopLeftColor);
  Canvas.MoveTo(X1, Y2);
  Canvas.LineTo(X1, Y1);
  Canvas.LineTo(X2, Y1);
  SetColor(BottomRightColor);
  // Starting again at the bottom-left corner gives that shared pixel BottomRightColor, as the
  // later line covers the earlier.
  Canvas.MoveTo(X1, Y2);
  Canvas.LineTo(X2, Y2);
  Canvas.LineTo(X2, Y1);
}

}  // namespace

void Draw3DFrame(TCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                 TColor TopLeftColor, TColor BottomRightColor) {
  TPen& Pen = Canvas.Pen();
  Pen.SetMode(pmCopy);
  Pen.SetStyle(psSolid);
  Pen.SetWidth(1);
  DrawBevel(
      Canvas, [&Pen](TColor Color) { Pen.SetColor(Color); }, X1, Y1, X2, Y2, TopLeftColor, BottomRightColor);
}

void Draw3DFrameIE(TIECanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                   TColor TopLeftColor, TColor BottomRightColor) {
  // The width is left as the caller set it, unlike in Draw3DFrame.
  TIEPen& Pen = Canvas.Pen();
  Pen.SetMode(pmCopy);
  Pen.SetStyle(psSolid);
  DrawBevel(
      Canvas, [&Pen](TColor Color) { Pen.SetColor(Color); }, X1, Y1, X2, Y2, TopLeftColor, BottomRightColor);
}
