// The formatted text's characters, format list and selection, without a
// window: what the owner hands in, what editing does to the references, and
// the formatting of selections.
#include "ietextdocument.h"

#include <gtest/gtest.h>

namespace {

// Hands texts, format lists and per-character indexes straight to a TIETextDocument and reads back
// what its editing calls make of them. Where a test supplies its own buffers, it fills them first
// and then calls BeginEdit, which brings text, indexes and formats into agreement; caret,
// selection and formatting calls come after that. Expected formats are built from a name, a height
// and style bits, and Defaults is the record BeginEdit falls back on. Checks mostly look a format
// up through its character, so they hold when the list is repacked.
TIETextFormat Font(const char* Name, std::int32_t Height, std::uint8_t Style = 0) {
  TIETextFormat Format;
  Format.FontName = Name;
  Format.FontHeight = Height;
  Format.FontStyle = Style;
  return Format;
}

const TIETextFormat Defaults = Font("Arial", -12);

// Every character's index lies in the list.
void ExpectIndexesInList(TIETextDocument& Document) {
  for (const std::int32_t Index : Document.CharFormats()) {
    EXPECT_GE(Index, 0);
    EXPECT_LT(Index, static_cast<std::int32_t>(Document.Formats().size()));
  }
  EXPECT_TRUE(Document.Consistent());
}

// A stray or missing index makes BeginEdit bring the defaults into the list. With one Courier
// record and the indexes 0, 5 and -1, the first character keeps Courier and the other two end on
// Arial.
TEST(TextDocument, BeginEditMakesMissingIndexesAndFormatsAndPointsStrayIndexesAtTheDefaults) {
  struct TCase {
    const char* Name;
    std::vector<std::int32_t> Indexes;
    std::vector<TIETextFormat> Formats;
    // The format names of the three characters afterwards.
    const char* Fonts[3];
  } const Cases[] = {
      {"nothing handed in", {}, {}, {"Arial", "Arial", "Arial"}},
      {"indexes without formats", {0, 0, 0}, {}, {"Arial", "Arial", "Arial"}},
      {"indexes past the list", {0, 5, -1}, {Font("Courier", -9)}, {"Courier", "Arial", "Arial"}},
      {"a short index array", {0}, {Font("Courier", -9)}, {"Courier", "Arial", "Arial"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TIETextDocument Document;
    // The explicit length carries the embedded NUL into the buffer. BeginEdit ends the text there,
    // so seven characters handed in count as three.
    Document.TextBuffer() = std::string("abc\0def", 7);
    Document.CharFormats() = Case.Indexes;
    Document.Formats() = Case.Formats;
    Document.BeginEdit(Defaults);
    ASSERT_EQ(Document.Count(), 3);
    ExpectIndexesInList(Document);
    for (std::int32_t Index = 0; Index < 3; ++Index) EXPECT_EQ(Document.CharFormat(Index).FontName, Case.Fonts[Index]);
  }
}

TEST(TextDocument, MetricsOfATextHandedInCanBeDroppedBeforeEditingBegins) {
  // The owner changes the look (a single format, say) between handing the
  // text in and BeginEdit, which lays out the places.
  TIETextDocument Document;
  Document.TextBuffer() = std::string(40, 'x');
  Document.InvalidateMetrics(0, Document.Count() + 1);
  Document.BeginEdit(Defaults);
  EXPECT_EQ(Document.Count(), 40);
  EXPECT_TRUE(Document.Consistent());
}

TEST(TextDocument, PackFormatsDropsUnusedRecordsButKeepsOnesInUseWhateverTheirCount) {
  TIETextDocument Document;
  Document.TextBuffer() = "ab";
  // A file's counts: the record the first character uses says 0.
  std::vector<TIETextFormat> Formats{Font("A", 1), Font("Unused", 2), Font("B", 3)};
  Formats[0].RefCount = 0;
  Formats[1].RefCount = 0;
  Formats[2].RefCount = 1;
  Document.Formats() = Formats;
  Document.CharFormats() = {0, 2};
  Document.BeginEdit(Defaults);
  Document.PackFormats();
  // Dropping record 1 moves B from place 2 to place 1, so the second character's index has to be
  // rewritten along with the list.
  ASSERT_EQ(Document.Formats().size(), 2u);
  EXPECT_EQ(Document.CharFormat(0).FontName, "A");
  EXPECT_EQ(Document.CharFormat(1).FontName, "B");
  ExpectIndexesInList(Document);
}

TEST(TextDocument, EditingCountsReferencesAndSharesEqualFormats) {
  TIETextDocument Document;
  Document.BeginEdit(Defaults);
  Document.InsertChar('a');
  Document.InsertChar('b');
  ASSERT_EQ(Document.Formats().size(), 1u);
  EXPECT_EQ(Document.Formats()[0].RefCount, 2);
  Document.TypingFormat() = Font("Courier", -9);
  Document.InsertChar('c');
  // Typing in a format not yet listed appends it: Arial stays at 0 and Courier gets 1.
  EXPECT_EQ(Document.FindFormat(Font("Courier", -9)), 1);
  // Backspace at 0 and Delete at the end change nothing.
  Document.SetCaret(0);
  EXPECT_FALSE(Document.CaretBack());
  EXPECT_EQ(Document.DeleteChar(3), 3);
  EXPECT_EQ(Document.Text(), "abc");
  Document.DeleteChar(0);
  EXPECT_EQ(Document.Text(), "bc");
  // Removing the a takes away one of Arial's two references; b still holds the other.
  EXPECT_EQ(Document.Formats()[0].RefCount, 1);
  Document.SetSelection(0, 2);
  Document.DeleteSelection();
  EXPECT_EQ(Document.Count(), 0);
  // A record whose count falls to 0 stays in the list until PackFormats removes it.
  EXPECT_EQ(Document.Formats()[1].RefCount, 0);
  Document.PackFormats();
  EXPECT_TRUE(Document.Formats().empty());
}

TEST(TextDocument, SelectionFormattingTogglesFromTheFirstCharacterAndStepsHeights) {
  TIETextDocument Document;
  Document.TextBuffer() = "ab";
  Document.Formats() = {Font("Arial", -12, 1), Font("Arial", -12, 2)};  // bold, italic
  Document.CharFormats() = {0, 1};
  Document.BeginEdit(Defaults);
  Document.SetSelection(0, 2);
  // The argument is a bit number: 2 stands for the value 1 << 2 = 4. The first character, with
  // style 1, lacks it, so it is switched on, and the resulting 1 | 4 replaces the second
  // character's style too, whose italic is lost.
  Document.ToggleSelectionStyle(2);  // underline
  EXPECT_EQ(Document.CharFormat(0).FontStyle, 1 | 4);
  EXPECT_EQ(Document.CharFormat(1).FontStyle, 1 | 4);
  EXPECT_EQ(Document.TypingFormat().FontStyle, 1 | 4);
  struct THeightCase {
    std::int32_t Height;
    bool Grow;
    std::int32_t Result;
  } const Heights[] = {{-12, true, -13}, {-12, false, -11}, {12, true, 13}, {1, false, 1}, {-1, false, 1}};
  for (const THeightCase& Case : Heights) {
    // Without a selection the font steps act on the typing format. They go by magnitude, so -12
    // grows to -13. Shrinking 1 or -1 gives 1, so neither reaches 0.
    Document.ClearSelection();
    Document.TypingFormat().FontHeight = Case.Height;
    if (Case.Grow) {
      Document.GrowSelectionFont();
    } else {
      Document.ShrinkSelectionFont();
    }
    EXPECT_EQ(Document.TypingFormat().FontHeight, Case.Result) << Case.Height;
  }
}

TEST(TextDocument, ParagraphAlignmentCoversTheCaretsParagraphUpToItsLineFeed) {
  TIETextDocument Document;
  Document.TextBuffer() = "ab\ncd\nef";
  Document.BeginEdit(Defaults);
  Document.SetCaret(4);
  Document.SetParagraphAlignment(ietaRight);
  // Indexes 3 and 4 are the paragraph cd, with the caret at 4. The line feeds at 2 and 5 keep
  // their alignment.
  const std::uint8_t Expected[] = {0, 0, 0, 1, 1, 0, 0, 0};
  for (std::int32_t Index = 0; Index < 8; ++Index) EXPECT_EQ(Document.CharFormat(Index).Alignment, Expected[Index]);
  EXPECT_EQ(Document.TypingFormat().Alignment, ietaRight);
}

TEST(TextDocument, WordsAndTheWordAtTheCaret) {
  TIETextDocument Document;
  Document.TextBuffer() = "one  two three";
  Document.BeginEdit(Defaults);
  // The words start at 0, 5 and 9. Leftwards the result is the start of the word, rightwards the
  // blank after it: from 1 to 3.
  EXPECT_EQ(Document.WordLeft(7), 5);
  EXPECT_EQ(Document.WordRight(1), 3);
  EXPECT_EQ(Document.WordRight(10), 13);  // clamped to the last character
  // A double click on the last word selects all of it.
  Document.SetCaret(11);
  Document.SelectWordAtCaret();
  EXPECT_EQ(Document.SelStart(), 9);
  EXPECT_EQ(Document.SelEnd(), 14);
  EXPECT_EQ(Document.Caret(), 14);
}

TEST(TextDocument, ShiftMovesGrowAndShrinkTheSelection) {
  TIETextDocument Document;
  Document.TextBuffer() = "abcdef";
  Document.BeginEdit(Defaults);
  Document.SetCaret(3);
  Document.CaretForward();
  // The first argument is where the caret stood before the move; the selection runs from its fixed
  // end to the present caret. So 3 to 4 is selected, then nothing, then 2 to 3.
  Document.ExtendSelection(3, true);
  EXPECT_EQ(Document.SelStart(), 3);
  EXPECT_EQ(Document.SelEnd(), 4);
  // Back over it: nothing is left selected; once more selects to the left.
  Document.CaretBack();
  Document.ExtendSelection(4, true);
  EXPECT_FALSE(Document.HasSelection());
  Document.CaretBack();
  Document.ExtendSelection(3, true);
  EXPECT_EQ(Document.SelStart(), 2);
  EXPECT_EQ(Document.SelEnd(), 3);
  Document.ExtendSelection(2, false);
  EXPECT_FALSE(Document.HasSelection());
}

}  // namespace
