// Where a glyph button puts its picture and its caption: the glyph on one
// side of the caption (the side swapped for right-to-left reading), Margin
// pixels from the button's edge and Spacing pixels from the caption, both
// centred across the other axis. A Margin of -1 centres glyph and caption as
// a group, or, with a Spacing of -1 too, shares the free room out in three
// equal gaps; a Spacing of -1 with a given Margin puts the caption midway
// between the glyph and the far edge.
#pragma once

#include <cstdint>

#include "types.h"

enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct TGlyphPlacement {
  TPoint Glyph;
  TRect Text;
  friend bool operator==(const TGlyphPlacement&, const TGlyphPlacement&) = default;
};

// GlyphSize is (0, 0) without a glyph and TextSize (0, 0) without a caption;
// then no spacing is kept between them.
TGlyphPlacement CalcGlyphLayout(const TRect& Client, TSize GlyphSize, TSize TextSize, TButtonLayout Layout,
                                std::int32_t Margin, std::int32_t Spacing, bool RightToLeft);
