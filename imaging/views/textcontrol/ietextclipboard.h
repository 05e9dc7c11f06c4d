// The two forms in which formatted characters travel through the clipboard:
// plain text, and the text control's own form that keeps every character's
// format. Another program may have put anything there: reading checks every
// count against the block's size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ietextformat.h"

// Characters with one format each.
struct TIETextRun {
  std::string Chars;
  std::vector<TIETextFormat> Formats;
};

// Plain text: each line feed written as a carriage return and a line feed,
// then a 0, in a block of 2 x n + 1 bytes for n characters.
std::vector<std::uint8_t> EncodePlainClipboardText(std::string_view Chars);
// The characters of a plain text block up to its first 0 (or its end), its
// carriage returns left out.
std::string DecodePlainClipboardText(std::span<const std::uint8_t> Block);

// The control's form: n characters, a 0, then n 280-byte format records.
std::vector<std::uint8_t> EncodeTextMemo(const TIETextRun& Run);
// Nothing when the block has no 0 or is shorter than its characters' records.
std::optional<TIETextRun> DecodeTextMemo(std::span<const std::uint8_t> Block);
