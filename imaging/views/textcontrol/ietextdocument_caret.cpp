// The caret's movements and the selection that follows them. The moves
// between and along display lines read the places of the last layout: a
// display line is the run of positions that share one top.
#include <algorithm>
#include <cstdlib>

#include "ietextdocument.h"

namespace {

// Codes up to the blank part words.
bool IsSeparator(char C) { return static_cast<unsigned char>(C) < 33; }

}  // namespace

bool TIETextDocument::CaretBack() {
  if (FCaret == 0) return false;
  --FCaret;
  return true;
}

void TIETextDocument::CaretForward() {
  if (FCaret < Count()) ++FCaret;
}

std::int32_t TIETextDocument::WordLeft(std::int32_t Position) const {
  std::int32_t P = std::clamp(Position, 0, Count());
  while (P > 0 && IsSeparator(Char(P - 1))) --P;
  while (P > 0 && !IsSeparator(Char(P - 1))) --P;
  return std::clamp(P, 0, std::max(Count() - 1, 0));
}

std::int32_t TIETextDocument::WordEnd(std::int32_t Position) const {
  std::int32_t P = std::clamp(Position, 0, Count());
  while (P < Count() && IsSeparator(Char(P))) ++P;
  while (P < Count() && !IsSeparator(Char(P))) ++P;
  return P;
}

std::int32_t TIETextDocument::WordRight(std::int32_t Position) const {
  return std::clamp(WordEnd(Position), 0, std::max(Count() - 1, 0));
}

std::int32_t TIETextDocument::LineFirst(std::int32_t Index) const {
  const std::int32_t Top = Place(Index).Y;
  while (Index > 0 && Place(Index - 1).Y == Top) --Index;
  return Index;
}

std::int32_t TIETextDocument::LineAfter(std::int32_t Index) const {
  const std::int32_t Top = Place(Index).Y;
  while (Index <= Count() && Place(Index).Y == Top) ++Index;
  return Index;
}

void TIETextDocument::LineHome() { FCaret = LineFirst(FCaret); }

void TIETextDocument::LineEnd() {
  // The line's last character: its line feed when it has one. The line that
  // holds the end of the text ends there.
  FCaret = std::min(LineAfter(FCaret) - 1, Count());
}

void TIETextDocument::MoveToNeighbourLine(bool Down) {
  std::int32_t First = 0;
  std::int32_t After = 0;
  if (Down) {
    First = LineAfter(FCaret);
    if (First > Count()) return;
    After = LineAfter(First);
  } else {
    After = LineFirst(FCaret);
    if (After == 0) return;
    First = LineFirst(After - 1);
  }
  const std::int32_t CaretLeft = Place(FCaret).X;
  std::int32_t Best = First;
  for (std::int32_t Index = First + 1; Index < After; ++Index) {
    if (std::abs(Place(Index).X - CaretLeft) < std::abs(Place(Best).X - CaretLeft)) Best = Index;
  }
  FCaret = Best;
}

void TIETextDocument::CaretFromPoint(std::int32_t X, std::int32_t Y) {
  // The last line whose top is at or above the point; lines run downwards.
  std::int32_t Line = 0;
  for (std::int32_t Index = 0; Index <= Count(); ++Index) {
    const std::int32_t Top = Place(Index).Y;
    if (Top >= 0 && Top <= Y && Top > Place(Line).Y) Line = Index;
  }
  const std::int32_t First = LineFirst(Line);
  std::int32_t P = LineAfter(Line) - 1;
  while (P > First && Place(P).X - 1 > X) --P;
  FCaret = P;
  TakeTypingFormatBeforeCaret();
}

void TIETextDocument::SelectWordAtCaret() {
  ClearSelection();
  const std::int32_t Start = WordLeft(FCaret);
  // The word's end itself: the last word of the text keeps its last letter.
  std::int32_t End = WordEnd(FCaret);
  while (End > Start && IsSeparator(Char(End - 1))) --End;
  FCaret = End;
  TakeTypingFormatBeforeCaret();
  SetSelection(Start, End);
}

void TIETextDocument::ExtendSelection(std::int32_t Old, bool Shift) {
  if (!Shift) {
    ClearSelection();
    return;
  }
  if (!HasSelection()) {
    FSelStart = Old;
    FSelEnd = FCaret;
  } else if (Old < FCaret) {
    if (FCaret > FSelEnd) {
      FSelEnd = FCaret;
    } else {
      FSelStart = FCaret;
    }
  } else if (FCaret < FSelStart) {
    FSelStart = FCaret;
  } else {
    FSelEnd = FCaret;
  }
  if (FSelEnd < FSelStart) std::swap(FSelStart, FSelEnd);
}
