/*
 * Keeps the text beside a format index and a place for each character, with one more place for the
 * end. Formats sit in a shared list with reference counts, so setting a character's format finds
 * an equal record or appends one. BeginEdit brings these lists into step, and inserting and
 * deleting change them together. Edits also mark the layout stale, so that places are worked out
 * anew before they are used.
 */
#include "ietextdocument.h"

#include <algorithm>
#include <limits>

namespace {

// A count read from a file may sit at the type's limit: it stays there.
void AddReference(TIETextFormat& Format) {
  if (Format.RefCount < std::numeric_limits<std::int32_t>::max()) ++Format.RefCount;
}

// A count that was read may be lower than the real use, so it stops at 0.
void DropReference(TIETextFormat& Format) { Format.RefCount = std::max(Format.RefCount - 1, 0); }

}  // namespace

void TIETextDocument::BeginEdit(const TIETextFormat& Defaults) {
  // The text ends at its first 0 character, if it has one.
  FText.resize(FText.find('\0') == std::string::npos ? FText.size() : FText.find('\0'));
  const std::int32_t N = Count();
  // Without indexes, all characters use the first format. A list that is too short is filled with
  // -1, which the loop below replaces with the defaults.
  if (FCharFormats.empty()) {
    FCharFormats.assign(FText.size(), 0);
  } else {
    FCharFormats.resize(FText.size(), -1);
  }
  if (FFormats.empty() && N > 0) {
    TIETextFormat First = Defaults;
    First.RefCount = N;
    FFormats.push_back(First);
  }
  // The owner may hand in what a file said: an index outside the list
  // would address memory that is not a record.
  const auto Listed = static_cast<std::int32_t>(FFormats.size());
  for (std::int32_t Index = 0; Index < N; ++Index) {
    const std::int32_t Format = FCharFormats[static_cast<std::size_t>(Index)];
    // SetCharFormat may append to the list, but Listed stays right: the loop tests only indexes
    // handed in, not those it has set.
    if (Format < 0 || Format >= Listed) SetCharFormat(Index, Defaults);
  }
  FPlaces.assign(FText.size() + 1, TIECharPlace{});
  FLaidOut = false;
  FCaret = 0;
  ClearSelection();
  FTypingFormat = Defaults;
}

bool TIETextDocument::Consistent() const {
  const auto Listed = static_cast<std::int32_t>(FFormats.size());
  return FCharFormats.size() == FText.size() && FPlaces.size() == FText.size() + 1 &&
         std::all_of(FCharFormats.begin(), FCharFormats.end(),
                     [Listed](std::int32_t Format) { return Format >= 0 && Format < Listed; });
}

// Drops unused records and renumbers the rest. If the second of three is unused, NewIndex is 0,
// -1, 1, and a character with format 2 gets 1. An inconsistent document is left alone, since its
// indexes could not be mapped.
void TIETextDocument::PackFormats() {
  if (!Consistent()) return;
  // A record some character still uses stays, whatever its count says.
  std::vector<bool> Used(FFormats.size(), false);
  for (const std::int32_t Format : FCharFormats) Used[static_cast<std::size_t>(Format)] = true;
  std::vector<std::int32_t> NewIndex(FFormats.size(), -1);
  std::vector<TIETextFormat> Kept;
  for (std::size_t Index = 0; Index < FFormats.size(); ++Index) {
    if (FFormats[Index].RefCount <= 0 && !Used[Index]) continue;
    NewIndex[Index] = static_cast<std::int32_t>(Kept.size());
    Kept.push_back(std::move(FFormats[Index]));
  }
  FFormats = std::move(Kept);
  for (std::int32_t& Format : FCharFormats) Format = NewIndex[static_cast<std::size_t>(Format)];
}

const TIETextFormat& TIETextDocument::CharFormat(std::int32_t Index) const {
  return FFormats[static_cast<std::size_t>(FormatIndex(Index))];
}

void TIETextDocument::SetCaret(std::int32_t Value) { FCaret = std::clamp(Value, 0, Count()); }

void TIETextDocument::SetSelection(std::int32_t Start, std::int32_t End) {
  // The ends may come in either order: 8 and 3 give 3 to 8.
  FSelStart = std::clamp(std::min(Start, End), 0, Count());
  FSelEnd = std::clamp(std::max(Start, End), 0, Count());
}

void TIETextDocument::TakeTypingFormatBeforeCaret() {
  // GetCharFormat clamps the index, so at caret 0 the first character's format is taken. An empty
  // text keeps the typing format.
  if (auto Format = GetCharFormat(FCaret - 1)) FTypingFormat = *Format;
}

void TIETextDocument::InsertChar(char C) {
  const auto At = static_cast<std::size_t>(FCaret);
  FText.insert(At, 1, C);
  // The 0 only holds the position until SetCharFormat below puts in the real index.
  FCharFormats.insert(FCharFormats.begin() + static_cast<std::ptrdiff_t>(At), 0);
  FPlaces.insert(FPlaces.begin() + static_cast<std::ptrdiff_t>(At), TIECharPlace{});
  SetCharFormat(FCaret, FTypingFormat);
  InvalidateFrom(FCaret);
  ++FCaret;
}

std::int32_t TIETextDocument::DeleteChar(std::int32_t Index) {
  // Callers rely on this: Delete at the end of the text passes an index equal to the count.
  if (Index < 0 || Index >= Count()) return Index;
  const auto At = static_cast<std::size_t>(Index);
  // The index is needed here, so the reference is dropped before the erase. The record stays in
  // the list even at 0, because removing it would shift the indexes of other characters.
  DropReference(FFormats[static_cast<std::size_t>(FCharFormats[At])]);
  FText.erase(At, 1);
  FCharFormats.erase(FCharFormats.begin() + static_cast<std::ptrdiff_t>(At));
  FPlaces.erase(FPlaces.begin() + static_cast<std::ptrdiff_t>(At));
  FCaret = std::min(FCaret, Count());
  InvalidateFrom(Index);
  return Index;
}

void TIETextDocument::DeleteSelection() {
  if (!HasSelection()) return;
  // Going backwards keeps the indexes still to be deleted valid.
  for (std::int32_t Index = FSelEnd - 1; Index >= FSelStart; --Index) DeleteChar(Index);
  // DeleteChar only keeps the caret within the text, so it is moved to the start of the gap here.
  FCaret = FSelStart;
  ClearSelection();
}

std::int32_t TIETextDocument::FindFormat(const TIETextFormat& Format) const {
  const auto Found = std::find_if(FFormats.begin(), FFormats.end(),
                                  [&Format](const TIETextFormat& Listed) { return Listed.SameFormat(Format); });
  return Found == FFormats.end() ? -1 : static_cast<std::int32_t>(Found - FFormats.begin());
}

void TIETextDocument::SetCharFormat(std::int32_t Index, const TIETextFormat& Format) {
  std::int32_t Found = FindFormat(Format);
  if (Found < 0) {
    Found = static_cast<std::int32_t>(FFormats.size());
    FFormats.push_back(Format);
    // The copy may bring a count from its source. It starts at 0, and the reference added below
    // makes it 1.
    FFormats.back().RefCount = 0;
  }
  FCharFormats[static_cast<std::size_t>(Index)] = Found;
  AddReference(FFormats[static_cast<std::size_t>(Found)]);
}

std::optional<TIETextFormat> TIETextDocument::GetCharFormat(std::int32_t Index) const {
  if (Count() == 0) return std::nullopt;
  return CharFormat(std::clamp(Index, 0, Count() - 1));
}

void TIETextDocument::ChangeSelectionFormat(const std::function<void(TIETextFormat&)>& Change) {
  for (std::int32_t Index = FSelStart; Index < FSelEnd; ++Index) {
    // Change works on a copy, because other characters may share the record.
    TIETextFormat Format = CharFormat(Index);
    Change(Format);
    SetCharFormat(Index, Format);
  }
  if (HasSelection()) InvalidateFrom(FSelStart);
  // The typing format changes too, so without a selection the change applies to what is typed
  // next.
  Change(FTypingFormat);
}

void TIETextDocument::SetSelectionBackColor(std::int32_t Color) {
  ChangeSelectionFormat([Color](TIETextFormat& Format) { Format.BackColor = Color; });
}

void TIETextDocument::GrowSelectionFont() {
  ChangeSelectionFormat([](TIETextFormat& Format) { Format.FontHeight = GrowFontHeight(Format.FontHeight); });
}

void TIETextDocument::ShrinkSelectionFont() {
  ChangeSelectionFormat([](TIETextFormat& Format) { Format.FontHeight = ShrinkFontHeight(Format.FontHeight); });
}

void TIETextDocument::ToggleSelectionStyle(std::uint8_t Style) {
  const auto Bit = static_cast<std::uint8_t>(1u << Style);
  if (!HasSelection()) {
    FTypingFormat.FontStyle ^= Bit;
    return;
  }
  // The first selected character decides for the whole selection: if it is bold, bold goes
  // everywhere. The others take its complete style, not only the toggled bit.
  const auto Styles = static_cast<std::uint8_t>(CharFormat(FSelStart).FontStyle ^ Bit);
  ChangeSelectionFormat([Styles](TIETextFormat& Format) { Format.FontStyle = Styles; });
}

void TIETextDocument::SetParagraphAlignment(std::uint8_t Alignment) {
  // The paragraph runs between line feeds, without the one that ends it. In "ab\ncd" with the
  // caret at 4, First is 3 and End is 5.
  std::int32_t First = FCaret;
  while (First > 0 && Char(First - 1) != '\n') --First;
  std::int32_t End = FCaret;
  while (End < Count() && Char(End) != '\n') ++End;
  for (std::int32_t Index = First; Index < End; ++Index) {
    TIETextFormat Format = CharFormat(Index);
    Format.Alignment = Alignment;
    SetCharFormat(Index, Format);
  }
  InvalidateFrom(First);
  // An empty paragraph has no characters to carry the alignment, so the typing format keeps it for
  // the first one typed.
  FTypingFormat.Alignment = Alignment;
}

void TIETextDocument::InvalidateMetrics(std::int32_t Start, std::int32_t N) {
  // Before BeginEdit the places are not yet made for a text handed in.
  const auto Places = static_cast<std::int32_t>(FPlaces.size());
  const auto First = static_cast<std::size_t>(std::clamp(Start, 0, Places));
  // The range is cut to the places that exist, and a negative N counts as 0.
  const auto Last = static_cast<std::size_t>(std::clamp(Start + std::max(N, 0), 0, Places));
  std::fill(FPlaces.begin() + static_cast<std::ptrdiff_t>(First), FPlaces.begin() + static_cast<std::ptrdiff_t>(Last),
            TIECharPlace{});
  FLaidOut = false;
}
