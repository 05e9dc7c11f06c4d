/*
 * Computes where a button's glyph and caption go. The layout picks the axis along which one helper
 * places both; across it each is centred separately. Positions are worked out from a zero origin,
 * and Client's corner is added last.
 */
#include "glyphlayout.h"

namespace {

// The glyph's and the text's starts along the layout's axis, measured from
// the edge the glyph is nearer to.
struct TAxisPlacement {
  std::int32_t Glyph;
  std::int32_t Text;
};

TAxisPlacement PlaceAlongAxis(std::int32_t Extent, std::int32_t GlyphExtent, std::int32_t TextExtent, bool GlyphFirst,
                              std::int32_t Margin, std::int32_t Spacing) {
  if (Margin == -1 && Spacing == -1) {
    // With Extent 100, glyph 16 and text 40, the 44 free pixels give two gaps of 14, and the far
    // gap gets the remaining 16.
    Margin = (Extent - (GlyphExtent + TextExtent)) / 3;
    Spacing = Margin;
  } else if (Margin == -1) {
    // Adding 1 rounds an odd remainder up: 5 free pixels give a margin of 3.
    Margin = (Extent - (GlyphExtent + Spacing + TextExtent) + 1) / 2;
  } else if (Spacing == -1) {
    Spacing = (Extent - Margin - GlyphExtent - TextExtent) / 2;
  }
  if (GlyphFirst) return {Margin, Margin + GlyphExtent + Spacing};
  const std::int32_t Glyph = Extent - Margin - GlyphExtent;
  return {Glyph, Glyph - Spacing - TextExtent};
}

}  // namespace

TGlyphPlacement CalcGlyphLayout(const TRect& Client, TSize GlyphSize, TSize TextSize, TButtonLayout Layout,
                                std::int32_t Margin, std::int32_t Spacing, bool RightToLeft) {
  if (RightToLeft && Layout == blGlyphLeft) {
    Layout = blGlyphRight;
  } else if (RightToLeft && Layout == blGlyphRight) {
    Layout = blGlyphLeft;
  }
  const std::int32_t W = Client.Right - Client.Left;
  const std::int32_t H = Client.Bottom - Client.Top;
  const bool HasGlyph = GlyphSize.cx != 0 || GlyphSize.cy != 0;
  const bool HasText = TextSize.cx != 0 || TextSize.cy != 0;
  // This also replaces a Spacing of -1, so a lone glyph with Margin -1 is centred, not put a third
  // of the way in.
  if (!HasGlyph || !HasText) Spacing = 0;
  TPoint Glyph{};
  TPoint Text{};
  if (Layout == blGlyphLeft || Layout == blGlyphRight) {
    const TAxisPlacement X = PlaceAlongAxis(W, GlyphSize.cx, TextSize.cx, Layout == blGlyphLeft, Margin, Spacing);
    Glyph = {X.Glyph, (H - GlyphSize.cy + 1) / 2};
    Text = {X.Text, (H - TextSize.cy + 1) / 2};
  } else {
    const TAxisPlacement Y = PlaceAlongAxis(H, GlyphSize.cy, TextSize.cy, Layout == blGlyphTop, Margin, Spacing);
    Glyph = {(W - GlyphSize.cx + 1) / 2, Y.Glyph};
    Text = {(W - TextSize.cx + 1) / 2, Y.Text};
  }
  Glyph = {Glyph.X + Client.Left, Glyph.Y + Client.Top};
  Text = {Text.X + Client.Left, Text.Y + Client.Top};
  return {Glyph, {Text.X, Text.Y, Text.X + TextSize.cx, Text.Y + TextSize.cy}};
}
