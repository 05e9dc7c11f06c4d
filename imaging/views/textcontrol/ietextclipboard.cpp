/*
 * Turns characters and their formats into clipboard blocks and back, without touching the
 * clipboard itself. The plain form carries only the text, and its line breaks are converted both
 * ways; the formatted form is decoded completely or not at all.
 */
#include "ietextclipboard.h"

#include <algorithm>

#include "iebytereader.h"

std::vector<std::uint8_t> EncodePlainClipboardText(std::string_view Chars) {
  // The size allows for a text of nothing but line feeds. For "a\nb" it is 7 bytes: four are
  // written and the rest stay 0.
  std::vector<std::uint8_t> Block(2 * Chars.size() + 1, 0);
  std::size_t At = 0;
  for (const char C : Chars) {
    if (C == '\n') Block[At++] = '\r';
    Block[At++] = static_cast<std::uint8_t>(C);
  }
  return Block;
}

std::string DecodePlainClipboardText(std::span<const std::uint8_t> Block) {
  const auto End = std::find(Block.begin(), Block.end(), 0);
  std::string Chars;
  for (auto P = Block.begin(); P != End; ++P) {
    if (*P != '\r') Chars += static_cast<char>(*P);
  }
  return Chars;
}

std::vector<std::uint8_t> EncodeTextMemo(const TIETextRun& Run) {
  const std::size_t N = Run.Chars.size();
  std::vector<std::uint8_t> Block(N + 1 + N * TIETextFormat::RecordSize, 0);
  std::copy(Run.Chars.begin(), Run.Chars.end(), Block.begin());
  for (std::size_t Index = 0; Index < N; ++Index) {
    // The records follow the terminating 0: with 3 characters, record 1 starts at 4 + 280 = 284.
    Run.Formats[Index].Write(std::span<std::uint8_t, TIETextFormat::RecordSize>(
        Block.data() + N + 1 + Index * TIETextFormat::RecordSize, TIETextFormat::RecordSize));
  }
  return Block;
}

std::optional<TIETextRun> DecodeTextMemo(std::span<const std::uint8_t> Block) {
  TIEByteReader Reader(Block);
  std::optional<std::string> Chars = Reader.ReadCString(Block.size());
  // The size is checked before memory is reserved and before a record is read.
  if (!Chars || !Reader.CanRead(Chars->size(), TIETextFormat::RecordSize)) return std::nullopt;
  TIETextRun Run;
  Run.Chars = std::move(*Chars);
  Run.Formats.reserve(Run.Chars.size());
  for (std::size_t Index = 0; Index < Run.Chars.size(); ++Index) Run.Formats.push_back(TIETextFormat::Read(Reader));
  return Run;
}
