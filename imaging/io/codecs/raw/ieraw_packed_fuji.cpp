// Fuji's 45-degree sensors: each stored row runs diagonally across the
// picture, which development later turns upright.
#include <algorithm>
#include <array>
#include <cstdint>

#include "ieraw_packed.h"
#include "ieraw_packedrows.h"

namespace {

constexpr std::uint32_t FujiScale = 4;
constexpr std::size_t FujiWideRowWords = 2944;

}  // namespace

void fuji_s2pro_load_raw(TCameraRawContext& Context) {
  constexpr std::int64_t HeaderBytes = 141376;
  constexpr std::int32_t Rows = 2144;
  constexpr std::int32_t StoredWords = 2880;
  std::array<std::uint8_t, FujiWideRowWords * 2> Bytes{};
  Context.FujiRotate = true;
  Context.SeekTo(Context.Position() + HeaderBytes);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    if (!BeginDecodeRow(Context, Row, Rows) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    for (std::int32_t Word = 0; Word < StoredWords; ++Word) {
      const std::uint32_t Value = GetBE16(&Bytes[static_cast<std::size_t>(Word) * 2]);
      Context.StoreSample(Row + (Word + 1) / 2, Rows - 1 - Row + Word / 2,
                          static_cast<std::uint16_t>(Value * FujiScale));
    }
  }
}

void fuji_diagonal_load_raw(TCameraRawContext& Context, std::int32_t WordsPerRow, std::int32_t LastWord,
                            std::int32_t Rows) {
  std::vector<std::uint8_t> Bytes = AllocateRowBuffer(Context, std::int64_t{WordsPerRow} * 2, "fuji_diagonal_load_raw");
  if (Bytes.empty()) return;
  Context.FujiRotate = true;
  const std::int32_t StoredWords = std::min(LastWord + 1, WordsPerRow);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    if (!BeginDecodeRow(Context, Row, Rows) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    for (std::int32_t Word = 0; Word < StoredWords; ++Word) {
      const std::uint32_t Value = GetLE16(&Bytes[static_cast<std::size_t>(Word) * 2]);
      Context.StoreSample(LastWord - Word + Row / 2, Word + (Row + 1) / 2,
                          static_cast<std::uint16_t>(Value * FujiScale));
    }
  }
}

void fuji_s5000_load_raw(TCameraRawContext& Context) {
  constexpr std::int64_t HeaderBytes = 11824;
  Context.SeekTo(Context.Position() + HeaderBytes);
  fuji_diagonal_load_raw(Context, 1472, 1423, 2152);
}

void fuji_s7000_load_raw(TCameraRawContext& Context) { fuji_diagonal_load_raw(Context, 2048, 2047, 3080); }

void fuji_dual_load_raw(TCameraRawContext& Context) {
  constexpr std::int32_t Rows = 2168;
  constexpr std::int32_t StoredWords = 1440;
  // Each row holds the first set of pixels from word 16 and the second from
  // word 16 + 1472.
  const std::size_t FirstWord = Context.UseSecondary ? 16 + 1472 : 16;
  std::array<std::uint8_t, FujiWideRowWords * 2> Bytes{};
  Context.FujiRotate = true;
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    if (!BeginDecodeRow(Context, Row, Rows) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    for (std::int32_t Word = 0; Word < StoredWords; ++Word) {
      const std::uint16_t Value = GetLE16(&Bytes[(FirstWord + static_cast<std::size_t>(Word)) * 2]);
      Context.StoreSample(StoredWords - 1 - Word + Row / 2, Word + (Row + 1) / 2, Value);
    }
  }
}
