// The glyph and the caption of skinned glyph buttons: where they go, and the
// glyph's pictures drawn without their transparent colour.
#pragma once

#include <cstdint>
#include <string>

#include "glyphlayout.h"
#include "types.h"

class TBitmap;
class TCanvas;
class TControl;

// A button's glyph strip and how it places the glyph beside its caption.
struct TGlyphButtonLook {
  TBitmap& Glyph;
  std::int32_t NumGlyphs;
  TButtonLayout Layout;
  std::int32_t Margin;
  std::int32_t Spacing;
};

// The glyph's place and the caption's rectangle within Client: the glyph is
// one picture of the strip, the caption is measured on Canvas (in the font
// the caption is drawn with) on one line at most Client's width, in the
// button's reading order, which also decides the glyph's side.
TGlyphPlacement PlaceGlyphAndCaption(const TControl& Button, const TGlyphButtonLook& Look, TCanvas& Canvas,
                                     const TRect& Client);
// Picture Frame (from 1; the last one when the strip holds fewer) of the
// glyph strip at Point, without the colour of the strip's bottom-left pixel.
void DrawGlyphFrame(TCanvas& Canvas, const TGlyphButtonLook& Look, std::int32_t Frame, TPoint Point);
