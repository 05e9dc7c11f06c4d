/*
 * Prepares the sizes and rectangles for a glyph button and leaves the placing to CalcGlyphLayout
 * and the drawing to DrawPart. Both functions take the width of one picture from GlyphWidth, so
 * layout and drawing agree on it.
 */
#include <windows.h>

#include <algorithm>

#include "controls.h"
#include "graphics.h"
#include "zizizarglyphs.h"
#include "zizizarslicing.h"

namespace {

std::int32_t GlyphWidth(const TGlyphButtonLook& Look) {
  // A count below 1 is taken as one picture, which also avoids dividing by zero.
  return Look.Glyph.Width() / std::max<std::int32_t>(Look.NumGlyphs, 1);
}

}  // namespace

TGlyphPlacement PlaceGlyphAndCaption(const TControl& Button, const TGlyphButtonLook& Look, TCanvas& Canvas,
                                     const TRect& Client) {
  // An empty strip counts as a glyph of no size, just as an empty caption keeps a zero size
  // without being measured.
  const TSize GlyphSize =
      Look.Glyph.Width() > 0 && Look.Glyph.Height() > 0 ? TSize{GlyphWidth(Look), Look.Glyph.Height()} : TSize{0, 0};
  const std::wstring Caption = Button.Caption();
  TSize TextSize{0, 0};
  if (!Caption.empty()) {
    const TRect Measured = Canvas.MeasureText({0, 0, Client.Right - Client.Left, 0}, Caption,
                                              DT_SINGLELINE | Button.DrawTextBiDiModeFlagsReadingOnly());
    TextSize = {Measured.Right - Measured.Left, Measured.Bottom - Measured.Top};
  }
  return CalcGlyphLayout(Client, GlyphSize, TextSize, Look.Layout, Look.Margin, Look.Spacing,
                         Button.UseRightToLeftReading());
}

void DrawGlyphFrame(TCanvas& Canvas, const TGlyphButtonLook& Look, std::int32_t Frame, TPoint Point) {
  const std::int32_t W = GlyphWidth(Look), H = Look.Glyph.Height();
  if (W <= 0 || H <= 0) return;
  // Frame must be at least 1, as only its upper end is limited: with two pictures 16 pixels wide,
  // Frame 4 becomes 2, Index 1, and columns 16 to 31 are drawn.
  const std::int32_t Index = std::min(Frame, std::max<std::int32_t>(Look.NumGlyphs, 1)) - 1;
  DrawPart(Canvas, {Point.X, Point.Y, Point.X + W, Point.Y + H}, Look.Glyph, {Index * W, 0, Index * W + W, H},
           Look.Glyph.Canvas().Pixels(0, H - 1));
}
