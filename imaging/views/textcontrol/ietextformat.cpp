/*
 * Compares character formats, turns them into fixed-size records and back, and steps font heights.
 * Write and Read share one set of offsets, so moving a field changes both directions at once, and
 * records stored before would be misread.
 */
#include "ietextformat.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "iebytereader.h"

namespace {

// Byte offsets inside a record.
constexpr std::size_t NameOffset = 4;
// The name's length byte is at 4 and its characters fill 5 to 259.
constexpr std::size_t HeightOffset = 260;
constexpr std::size_t StyleOffset = 264;
constexpr std::size_t FontColorOffset = 268;
constexpr std::size_t BackColorOffset = 272;
constexpr std::size_t BrushStyleOffset = 276;
constexpr std::size_t AlignmentOffset = 277;

void PutLE32(std::uint8_t* P, std::int32_t Value) {
  const auto Bits = static_cast<std::uint32_t>(Value);
  // Low byte first whatever the machine's order: 260 is stored as 4, 1, 0, 0.
  for (int Shift = 0; Shift < 32; Shift += 8) *P++ = static_cast<std::uint8_t>(Bits >> Shift);
}

}  // namespace

bool TIETextFormat::SameFormat(const TIETextFormat& Other) const {
  return FontName == Other.FontName && FontHeight == Other.FontHeight && FontStyle == Other.FontStyle &&
         FontColor == Other.FontColor && BackColor == Other.BackColor && BrushStyle == Other.BrushStyle &&
         Alignment == Other.Alignment;
}

void TIETextFormat::Write(std::span<std::uint8_t, RecordSize> Bytes) const {
  std::uint8_t* P = Bytes.data();
  // Clears the name's unused tail and the gaps after the single-byte fields, which nothing below
  // writes.
  std::memset(P, 0, RecordSize);
  PutLE32(P, RefCount);
  // The cut keeps the length within its one byte and the name clear of the height.
  const std::size_t NameLength = std::min(FontName.size(), MaxFontNameLength);
  P[NameOffset] = static_cast<std::uint8_t>(NameLength);
  std::memcpy(P + NameOffset + 1, FontName.data(), NameLength);
  PutLE32(P + HeightOffset, FontHeight);
  P[StyleOffset] = FontStyle;
  PutLE32(P + FontColorOffset, FontColor);
  PutLE32(P + BackColorOffset, BackColor);
  P[BrushStyleOffset] = BrushStyle;
  P[AlignmentOffset] = Alignment;
}

TIETextFormat TIETextFormat::Read(TIEByteReader& Reader) {
  std::array<std::uint8_t, RecordSize> Bytes;
  Reader.ReadBytes(Bytes.data(), RecordSize);
  const std::uint8_t* P = Bytes.data();
  TIETextFormat Format;
  Format.RefCount = static_cast<std::int32_t>(GetLE32(P));
  // A length byte is at most 255, so even a damaged record cannot make this read past the name's
  // field.
  Format.FontName.assign(reinterpret_cast<const char*>(P + NameOffset + 1), P[NameOffset]);
  Format.FontHeight = static_cast<std::int32_t>(GetLE32(P + HeightOffset));
  Format.FontStyle = P[StyleOffset];
  Format.FontColor = static_cast<std::int32_t>(GetLE32(P + FontColorOffset));
  Format.BackColor = static_cast<std::int32_t>(GetLE32(P + BackColorOffset));
  Format.BrushStyle = P[BrushStyleOffset];
  Format.Alignment = P[AlignmentOffset];
  return Format;
}

std::int32_t GrowFontHeight(std::int32_t Height) {
  // A height read from a file may sit at the type's limit: it stays there.
  if (Height < 0) return Height == std::numeric_limits<std::int32_t>::min() ? Height : Height - 1;
  return Height == std::numeric_limits<std::int32_t>::max() ? Height : Height + 1;
}

std::int32_t ShrinkFontHeight(std::int32_t Height) {
  // Without this, 0 would step to -1, which grows it and changes the height's meaning.
  if (Height == 0) return 1;
  const std::int32_t Result = Height < 0 ? Height + 1 : Height - 1;
  // Both -1 and 1 end at 1, so repeated shrinking stops there.
  return Result == 0 ? 1 : Result;
}
