// The formatted text that the text control edits: 8-bit characters (a line
// feed ends a paragraph), one format index per character into a list of
// shared format records with reference counts, the caret, the selection, the
// format of the next typed character, and what the layout recorded of every
// character (its glyph's metrics and its place), which the caret movements
// read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ietextformat.h"

// A glyph's measures in pixels. Full integers: a font on a large photo is
// easily taller than 255 pixels.
struct TIEGlyphMetrics {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Leading = 0;
  std::int32_t Descent = 0;
};

// What the layout recorded of one character, or of the position after the
// last one.
struct TIECharPlace {
  TIEGlyphMetrics Metrics;
  bool Measured = false;
  // The left edge and the line's top, in text coordinates; -1 while unknown.
  std::int32_t X = -1;
  std::int32_t Y = -1;
};

class TIETextDocument {
 public:
  // What the owner hands in before editing and takes back afterwards; the
  // editing changes them in place. Characters past a 0 byte are not text.
  std::string& TextBuffer() { return FText; }
  std::vector<std::int32_t>& CharFormats() { return FCharFormats; }
  std::vector<TIETextFormat>& Formats() { return FFormats; }
  const std::string& Text() const { return FText; }
  const std::vector<TIETextFormat>& FormatList() const { return FFormats; }

  // Takes what was handed in: the text ends at its first 0 byte; a missing
  // index array becomes one of zeros, a missing format list one record of
  // Defaults; an index outside the list (or missing from a short array)
  // points at a record of Defaults. Caret and selection go to 0, the layout
  // is forgotten and the typing format becomes Defaults.
  void BeginEdit(const TIETextFormat& Defaults);
  // Whether every character has a place and a format in the list, as
  // BeginEdit leaves it and editing keeps it.
  bool Consistent() const;
  // Removes the records no character took, renumbering the indexes.
  void PackFormats();

  std::int32_t Count() const { return static_cast<std::int32_t>(FText.size()); }
  char Char(std::int32_t Index) const { return FText[static_cast<std::size_t>(Index)]; }
  const TIETextFormat& CharFormat(std::int32_t Index) const;
  // The index in the format list of character Index's format.
  std::int32_t FormatIndex(std::int32_t Index) const { return FCharFormats[static_cast<std::size_t>(Index)]; }

  std::int32_t Caret() const { return FCaret; }
  // Clamped to 0 .. Count.
  void SetCaret(std::int32_t Value);
  std::int32_t SelStart() const { return FSelStart; }
  std::int32_t SelEnd() const { return FSelEnd; }
  bool HasSelection() const { return FSelStart != FSelEnd; }
  // Ordered and clamped to 0 .. Count.
  void SetSelection(std::int32_t Start, std::int32_t End);
  void ClearSelection() { FSelStart = FSelEnd = 0; }
  bool Selected(std::int32_t Index) const { return FSelStart <= Index && Index < FSelEnd; }

  TIETextFormat& TypingFormat() { return FTypingFormat; }
  const TIETextFormat& TypingFormat() const { return FTypingFormat; }
  // The typing format := the format of the character before the caret.
  void TakeTypingFormatBeforeCaret();

  // Editing.
  void InsertChar(char C);
  // Answers Index; nothing happens at or past the end.
  std::int32_t DeleteChar(std::int32_t Index);
  void DeleteSelection();
  // Index of the record of the same format, -1 when none.
  std::int32_t FindFormat(const TIETextFormat& Format) const;
  // The character takes the record of the same format, appended when new,
  // whose count goes up by one.
  void SetCharFormat(std::int32_t Index, const TIETextFormat& Format);
  // A copy of the format of the character Index clamped to the text; nothing
  // when the text is empty.
  std::optional<TIETextFormat> GetCharFormat(std::int32_t Index) const;

  // Every selected character's format changed by Change, and the typing
  // format too (alone without a selection).
  void ChangeSelectionFormat(const std::function<void(TIETextFormat&)>& Change);
  void SetSelectionBackColor(std::int32_t Color);
  void GrowSelectionFont();
  void ShrinkSelectionFont();
  // Style is a TFontStyle: the first selected character's styles with that
  // one inverted become every selected character's.
  void ToggleSelectionStyle(std::uint8_t Style);
  // The caret's paragraph, up to its line feed, and the typing format.
  void SetParagraphAlignment(std::uint8_t Alignment);

  // Caret movements; positions are character indexes.
  bool CaretBack();
  void CaretForward();
  std::int32_t WordLeft(std::int32_t Position) const;
  std::int32_t WordRight(std::int32_t Position) const;
  // These four read the places the last layout recorded.
  void LineHome();
  void LineEnd();
  void LineUp() { MoveToNeighbourLine(false); }
  void LineDown() { MoveToNeighbourLine(true); }
  // The caret to the point (in the places' coordinates), and the typing
  // format from the character before it.
  void CaretFromPoint(std::int32_t X, std::int32_t Y);
  // The word at the caret becomes the selection, with the caret after its
  // last character and the typing format that character's.
  void SelectWordAtCaret();
  // After the caret moved from Old: with Shift the selection grows or shrinks
  // to the caret; without it, no selection.
  void ExtendSelection(std::int32_t Old, bool Shift);

  // What the layout recorded; Count + 1 entries.
  TIECharPlace& Place(std::int32_t Index) { return FPlaces[static_cast<std::size_t>(Index)]; }
  const TIECharPlace& Place(std::int32_t Index) const { return FPlaces[static_cast<std::size_t>(Index)]; }
  // Forgets metrics and places of N characters from Start.
  void InvalidateMetrics(std::int32_t Start, std::int32_t N);
  // Whether the places are those of the text as it is: set by the layout
  // once it recorded them all, cleared by every change.
  bool LaidOut() const { return FLaidOut; }
  void SetLaidOut() { FLaidOut = true; }

  // The caret's place and height, as the last layout left them.
  std::int32_t CaretX = 0;
  std::int32_t CaretY = 0;
  std::int32_t CaretHeight = 0;

 private:
  void InvalidateFrom(std::int32_t Start) { InvalidateMetrics(Start, Count() + 1 - Start); }
  void MoveToNeighbourLine(bool Down);
  // The first character after the word at Position, not clamped as WordRight is.
  std::int32_t WordEnd(std::int32_t Position) const;
  // The first index of the line that holds Index, and the index after its last one.
  std::int32_t LineFirst(std::int32_t Index) const;
  std::int32_t LineAfter(std::int32_t Index) const;

  std::string FText;
  std::vector<std::int32_t> FCharFormats;
  std::vector<TIETextFormat> FFormats;
  TIETextFormat FTypingFormat;
  std::vector<TIECharPlace> FPlaces{1};
  std::int32_t FCaret = 0;
  std::int32_t FSelStart = 0;
  std::int32_t FSelEnd = 0;
  bool FLaidOut = false;
};
