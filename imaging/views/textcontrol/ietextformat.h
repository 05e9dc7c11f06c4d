// The character format of formatted text: font, colours, background and
// paragraph alignment. Its 280-byte form is what the text control puts on
// the clipboard and what the vector-object stream stores for a memo.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

class TIEByteReader;

enum TIETextAlignment : std::uint8_t { ietaLeft, ietaRight, ietaCenter, ietaJustify };

struct TIETextFormat {
  // The bytes of one record.
  static constexpr std::size_t RecordSize = 280;
  static constexpr std::size_t MaxFontNameLength = 255;

  // Characters that took this record; not part of what makes two formats
  // the same.
  std::int32_t RefCount = 0;
  // 8-bit characters, at most MaxFontNameLength of them.
  std::string FontName;
  // Negative: the character height in pixels; positive: the cell height.
  std::int32_t FontHeight = 0;
  // Bits of TFontStyle: bold, italic, underline, strike-out.
  std::uint8_t FontStyle = 0;
  std::int32_t FontColor = 0;
  std::int32_t BackColor = 0;
  // A TBrushStyle.
  std::uint8_t BrushStyle = 0;
  // A TIETextAlignment; other values read as left.
  std::uint8_t Alignment = ietaLeft;

  // Equal in every byte but the reference count.
  bool SameFormat(const TIETextFormat& Other) const;

  // The record's bytes: a longer font name is cut, reserved bytes are zero.
  void Write(std::span<std::uint8_t, RecordSize> Bytes) const;
  // One record from the reader; a reader that ran out fails and the result
  // is then meaningless.
  static TIETextFormat Read(TIEByteReader& Reader);
};

// One pixel further from 0 (-12 becomes -13, 12 becomes 13); 0 becomes 1.
std::int32_t GrowFontHeight(std::int32_t Height);
// One pixel nearer to 0 (-12 becomes -11); a result of 0 becomes 1.
std::int32_t ShrinkFontHeight(std::int32_t Height);
