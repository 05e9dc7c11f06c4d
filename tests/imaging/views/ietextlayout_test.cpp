// The formatted text layout, on a surface whose glyphs have exact sizes: a
// character of a font h pixels high is h / 2 wide, with an internal leading
// of h / 5 and a descent of h / 4. Without margins the text area starts at
// (1, 1) and is the box less 2 pixels wide.
#include "ietextlayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct TDrawnChar {
  std::int32_t X;
  std::int32_t Baseline;
  char C;
  bool Inverted;
  std::int32_t FontHeight;
};

class TFixedSurface : public TIETextSurface {
 public:
  explicit TFixedSurface(const TIETextDocument& Document) : FDocument(Document) {}

  void DrawBox(const TRect& Value) override { Box = Value; }
  void ApplyCharFormat(std::int32_t Index) override {
    const TIETextFormat& Format = Index < FDocument.Count() ? FDocument.CharFormat(Index) : FDocument.TypingFormat();
    FHeight = std::abs(Format.FontHeight);
  }
  TIEGlyphMetrics MeasureChar(char) override { return TIEGlyphMetrics{FHeight / 2, FHeight, FHeight / 5, FHeight / 4}; }
  void ZoomFont(long double Zoom) override { FHeight = static_cast<std::int32_t>(FHeight * Zoom); }
  std::int32_t SpaceWidth() override { return FHeight / 2; }
  std::int32_t FontHeight() override { return FHeight; }
  void DrawChar(std::int32_t X, std::int32_t Baseline, char C, bool Inverted) override {
    Drawn.push_back(TDrawnChar{X, Baseline, C, Inverted, FHeight});
  }
  bool CanResize() const override { return Resizable; }
  void Resize(std::int32_t Height) override { Resized.push_back(Height); }

  TRect Box{};
  std::vector<TDrawnChar> Drawn;
  bool Resizable = false;
  std::vector<std::int32_t> Resized;

  // The first drawing of C.
  const TDrawnChar* Find(char C) const {
    for (const TDrawnChar& Char : Drawn) {
      if (Char.C == C) return &Char;
    }
    return nullptr;
  }

 private:
  const TIETextDocument& FDocument;
  std::int32_t FHeight = 0;
};

// Text in 20-pixel characters (10 wide), all with Alignment; a character
// listed in Tall is FontHeight high instead.
TIETextDocument Document(const std::string& Text, std::uint8_t Alignment = ietaLeft,
                         std::vector<std::int32_t> Tall = {}, std::int32_t FontHeight = 0) {
  TIETextDocument Result;
  TIETextFormat Format;
  Format.FontName = "Arial";
  Format.FontHeight = -20;
  Format.Alignment = Alignment;
  Result.TextBuffer() = Text;
  Result.BeginEdit(Format);
  Format.FontHeight = -FontHeight;
  for (const std::int32_t Index : Tall) Result.SetCharFormat(Index, Format);
  return Result;
}

struct TLaidOut {
  explicit TLaidOut(TIETextDocument Laid) : Document(std::move(Laid)) {}

  TIETextDocument Document;
  TFixedSurface Surface{Document};
  std::string PlainText;
};

void LayOut(TLaidOut& Out, const TIETextLayoutSettings& Settings, std::int32_t Width, std::int32_t Height,
            std::int32_t X = 0, std::int32_t Y = 0) {
  LayoutAndDrawText(Out.Document, Out.Surface, Settings, X, Y, Width, Height, Out.PlainText);
}

struct TPlaceCase {
  const char* Name;
  std::string Text;
  std::uint8_t Alignment;
  TIETextMargins Margins;
  std::int32_t Width;
  std::int32_t Caret;
  // Character, its place, and the caret's place.
  std::int32_t Index, X, Y, CaretX, CaretY;
};

TEST(TextLayout, PlacesCharactersAndTheCaretAsTheBoxMarginsWrapAndAlignmentSay) {
  const TIETextMargins Tenth{10, 10, 10, 10};
  const TPlaceCase Cases[] = {
      // 200 x 100 with 10 % margins: W = 158, H = 78, x0 = 21, y0 = 11.
      {"margins", "ab", ietaLeft, Tenth, 200, 0, 1, 31, 11, 21, 11},
      // W = 62 holds five characters; the line ends after its last blank,
      // which stays on it.
      {"wrap after the blank", "ab cdef", ietaLeft, {}, 64, 3, 3, 1, 21, 1, 21},
      {"the blank stays", "ab cdef", ietaLeft, {}, 64, 3, 2, 21, 1, 1, 21},
      // A word longer than the line is broken before the character that does
      // not fit.
      {"long word", "abcdefgh", ietaLeft, {}, 64, 8, 5, 1, 21, 31, 21},
      // Right: the last character ends at X + W - 1 (97); with margins x0 + 1
      // short of the text area's right edge (179 - 22 = 157).
      {"right", "abc", ietaRight, {}, 100, 3, 2, 87, 1, 97, 1},
      {"right with margins", "abc", ietaRight, Tenth, 200, 3, 2, 147, 11, 157, 11},
      {"centre", "abc", ietaCenter, {}, 100, 0, 0, 34, 1, 34, 1},
      // Justified lines stretch by W / (r + 1); the paragraph's last is left.
      {"justified", "ab cdefgh", ietaJustify, {}, 64, 2, 1, 29, 1, 57, 1},
      {"justified second line", "ab cdefgh", ietaJustify, {}, 64, 4, 4, 12, 21, 12, 21},
      {"justified last line", "ab cdefgh", ietaJustify, {}, 64, 9, 8, 1, 41, 11, 41},
      // The caret after a line feed starts the next line.
      {"after a line feed", "ab\n", ietaLeft, {}, 100, 3, 2, 21, 1, 1, 21},
      {"text begins with a line feed", "\nab", ietaLeft, {}, 100, 0, 1, 1, 21, 1, 1},
  };
  for (const TPlaceCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLaidOut Out{Document(Case.Text, Case.Alignment)};
    Out.Document.SetCaret(Case.Caret);
    TIETextLayoutSettings Settings;
    Settings.Margins = Case.Margins;
    LayOut(Out, Settings, Case.Width, 100);
    EXPECT_EQ(Out.Document.Place(Case.Index).X, Case.X);
    EXPECT_EQ(Out.Document.Place(Case.Index).Y, Case.Y);
    EXPECT_EQ(Out.Document.CaretX, Case.CaretX);
    EXPECT_EQ(Out.Document.CaretY, Case.CaretY);
    EXPECT_EQ(Out.Document.CaretHeight, 20);
    EXPECT_TRUE(Out.Document.LaidOut());
  }
}

TEST(TextLayout, DrawsTheBoxAndCharactersOnTheirBaselinesWithStretchedGapsFilled) {
  TLaidOut Out{Document("ab cdefgh", ietaJustify)};
  TIETextLayoutSettings Settings;
  Settings.CollectPlainText = true;
  LayOut(Out, Settings, 64, 100, 5, 7);
  EXPECT_EQ(Out.Surface.Box.Left, 5);
  EXPECT_EQ(Out.Surface.Box.Top, 7);
  EXPECT_EQ(Out.Surface.Box.Right, 69);
  EXPECT_EQ(Out.Surface.Box.Bottom, 107);
  // Baseline: Y + y0 + top + height - leading = 7 + 1 + 0 + 20 - 4.
  const TDrawnChar* B = Out.Surface.Find('b');
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->X, 5 + 1 + 28);
  EXPECT_EQ(B->Baseline, 24);
  // a ends at 10 and b starts at 28: a blank at every pixel between.
  int Blanks = 0;
  for (const TDrawnChar& Char : Out.Surface.Drawn) {
    if (Char.C == ' ' && Char.Baseline == 24 && Char.X >= 5 + 1 + 10 && Char.X < 5 + 1 + 28) ++Blanks;
  }
  EXPECT_EQ(Blanks, 18);
  EXPECT_EQ(Out.PlainText, "ab \ncdefg\nh\n");
}

TEST(TextLayout, LinesAreAsHighAsTheirTallestCharacterAndAnEmptyLineAsItsLineFeed) {
  // The second line feed is 40 pixels high: the empty line it ends is too,
  // and the next line starts from it.
  TLaidOut Out{Document("a\n\nb", ietaLeft, {2}, 40)};
  LayOut(Out, TIETextLayoutSettings{}, 100, 200);
  EXPECT_EQ(Out.Document.Place(2).Y, 21);
  EXPECT_EQ(Out.Document.Place(3).Y, 61);
  TIETextLayoutSettings Spaced;
  Spaced.LineSpacing = 3;
  Spaced.LineHeight = 12;
  TLaidOut Fixed{Document("a\nb\nc")};
  LayOut(Fixed, Spaced, 100, 200);
  EXPECT_EQ(Fixed.Document.Place(4).Y, 1 + 2 * (12 + 3));
}

TEST(TextLayout, KeepsGlyphsTallerAndWiderThan255Pixels) {
  // A 600-pixel font: glyphs 300 wide, lines 600 high.
  TLaidOut Out{Document("ab\nc", ietaLeft, {0, 1, 2, 3}, 600)};
  LayOut(Out, TIETextLayoutSettings{}, 2000, 2000);
  EXPECT_EQ(Out.Document.Place(1).X, 301);
  EXPECT_EQ(Out.Document.Place(3).Y, 601);
  EXPECT_EQ(Out.Document.Place(3).Metrics.Height, 600);
}

TEST(TextLayout, ZoomTwoDrawsAtTwiceTheTextPlaceWithTwiceTheFontHeight) {
  TLaidOut Out{Document("ab")};
  TIETextLayoutSettings Settings;
  Settings.Zoom = 2;
  Settings.Margins.Left = 10;  // x0 = 10: b at text x 20 from the box's left
  LayOut(Out, Settings, 90, 100, 50, 0);
  const TDrawnChar* B = Out.Surface.Find('b');
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->X, 50 + 40);
  EXPECT_EQ(B->FontHeight, 40);
  EXPECT_EQ(Out.Document.Place(1).X, 40);
  EXPECT_EQ(Out.Document.CaretHeight, 40);
  EXPECT_EQ(Out.Surface.Box.Right, 50 + 180);
}

TEST(TextLayout, AutomaticHeightGrowsAControlThatCanTakeItAndSkipsLinesOtherwise) {
  // Line 2: top 20, baseline 1 + 20 + 16 = 37, descent 5; the text area is
  // 28 high, so it does not fit.
  for (const bool Resizable : {false, true}) {
    SCOPED_TRACE(Resizable ? "resizable" : "fixed");
    TLaidOut Out{Document("a\nb")};
    Out.Surface.Resizable = Resizable;
    TIETextLayoutSettings Settings;
    Settings.AutoHeight = true;
    LayOut(Out, Settings, 100, 30);
    EXPECT_NE(Out.Surface.Find('a'), nullptr);
    EXPECT_EQ(Out.Surface.Find('b'), nullptr);
    EXPECT_EQ(Out.Surface.Resized, Resizable ? std::vector<std::int32_t>{37 + 5 + 20} : std::vector<std::int32_t>{});
  }
  // Everything fits but the caret on the empty last line: its bottom and
  // the last line's descent.
  TLaidOut Out{Document("a\n")};
  Out.Surface.Resizable = true;
  Out.Document.SetCaret(2);
  TIETextLayoutSettings Settings;
  Settings.AutoHeight = true;
  LayOut(Out, Settings, 100, 30);
  EXPECT_EQ(Out.Surface.Resized, std::vector<std::int32_t>{21 + 20 + 5});
}

TEST(TextLayout, SelectedCharactersAreInvertedAndAnEmptyTextPutsTheCaretAtTheStart) {
  TLaidOut Out{Document("abc")};
  Out.Document.SetSelection(1, 2);
  LayOut(Out, TIETextLayoutSettings{}, 100, 100);
  ASSERT_EQ(Out.Surface.Drawn.size(), 3u);
  EXPECT_FALSE(Out.Surface.Drawn[0].Inverted);
  EXPECT_TRUE(Out.Surface.Drawn[1].Inverted);
  EXPECT_FALSE(Out.Surface.Drawn[2].Inverted);

  TLaidOut Empty{Document("")};
  Empty.Document.TypingFormat().FontHeight = -30;
  LayOut(Empty, TIETextLayoutSettings{}, 100, 100);
  EXPECT_EQ(Empty.Document.CaretX, 1);
  EXPECT_EQ(Empty.Document.CaretY, 1);
  EXPECT_EQ(Empty.Document.CaretHeight, 30);
}

TEST(TextLayout, DrawsNothingInABoxOfOnePixelOrAnAreaNarrowerThanACharacter) {
  TLaidOut Flat{Document("ab")};
  LayOut(Flat, TIETextLayoutSettings{}, 100, 1);
  EXPECT_TRUE(Flat.Surface.Drawn.empty());
  EXPECT_FALSE(Flat.Document.LaidOut());
  // W = 8: not even the first character fits, and the layout stops.
  TLaidOut Narrow{Document("ab")};
  LayOut(Narrow, TIETextLayoutSettings{}, 10, 100);
  EXPECT_TRUE(Narrow.Surface.Drawn.empty());
}

}  // namespace
