/*
 * Runs a table of button sizes, margins and spacings through CalcGlyphLayout and compares the
 * glyph position and the caption rectangle with values worked out by hand. Each row names itself,
 * so a failed check tells which rule broke. A second test covers the case of no glyph.
 */
#include "glyphlayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TGlyphLayoutCase {
  const char* Name;
  TRect Client;
  TSize Text;
  TButtonLayout Layout;
  // A Margin or Spacing of -1 leaves that gap to be calculated. With both at -1 the room is 100 -
  // 16 - 30 = 54, so each gap is 18 and the caption starts at 18 + 16 + 18 = 52.
  std::int32_t Margin;
  std::int32_t Spacing;
  bool RightToLeft;
  TPoint Glyph;
  TPoint TextAt;
};

// A 16 x 16 glyph beside a 30 x 13 caption.
TEST(GlyphLayout, MarginsSpacingsLayoutsAndReadingOrderPlaceGlyphAndCaption) {
  constexpr TRect Button{0, 0, 100, 40};
  constexpr TSize Caption{30, 13};
  const std::vector<TGlyphLayoutCase> Cases{
      {"free room in three equal gaps", Button, Caption, blGlyphLeft, -1, -1, false, {18, 12}, {52, 14}},
      {"centred as a group", Button, Caption, blGlyphLeft, -1, 4, false, {25, 12}, {45, 14}},
      {"caption midway to the far edge", Button, Caption, blGlyphLeft, 5, -1, false, {5, 12}, {45, 14}},
      {"both given", Button, Caption, blGlyphLeft, 5, 4, false, {5, 12}, {25, 14}},
      {"glyph right", Button, Caption, blGlyphRight, 5, 4, false, {79, 12}, {45, 14}},
      {"glyph top", Button, Caption, blGlyphTop, -1, 4, false, {42, 4}, {35, 24}},
      {"glyph bottom", Button, Caption, blGlyphBottom, 2, 3, false, {42, 22}, {35, 6}},
      {"right to left: left becomes right", Button, Caption, blGlyphLeft, 5, 4, true, {79, 12}, {45, 14}},
      {"right to left: right becomes left", Button, Caption, blGlyphRight, 5, 4, true, {5, 12}, {25, 14}},
      {"right to left leaves top alone", Button, Caption, blGlyphTop, -1, 4, true, {42, 4}, {35, 24}},
      {"no caption: no spacing", Button, {0, 0}, blGlyphLeft, -1, 4, false, {42, 12}, {58, 20}},
      {"moved with the client area", {10, 5, 110, 45}, Caption, blGlyphLeft, 5, 4, false, {15, 17}, {35, 19}},
      // (30 - 46) div 3 cuts toward zero: -5, not -6.
      {"too narrow: division cuts toward zero", {0, 0, 30, 40}, Caption, blGlyphLeft, -1, -1, false, {-5, 12}, {6, 14}},
  };
  for (const TGlyphLayoutCase& Case : Cases) {
    const TGlyphPlacement Place =
        CalcGlyphLayout(Case.Client, {16, 16}, Case.Text, Case.Layout, Case.Margin, Case.Spacing, Case.RightToLeft);
    EXPECT_EQ(Place.Glyph, Case.Glyph) << Case.Name;
    // The table gives only the caption's corner; adding its size turns {52, 14} into {52, 14, 82,
    // 27}.
    const TRect Text{Case.TextAt.X, Case.TextAt.Y, Case.TextAt.X + Case.Text.cx, Case.TextAt.Y + Case.Text.cy};
    EXPECT_EQ(Place.Text, Text) << Case.Name;
  }
}

// A zero-sized glyph must drop the spacing too: (100 - 30) / 2 = 35. Counting the 4 would put the
// caption at 33.
TEST(GlyphLayout, WithoutAGlyphTheCaptionAloneIsPlaced) {
  const TGlyphPlacement Place = CalcGlyphLayout({0, 0, 100, 40}, {0, 0}, {30, 13}, blGlyphLeft, -1, 4, false);
  EXPECT_EQ(Place.Text, (TRect{35, 14, 65, 27}));
}

}  // namespace
