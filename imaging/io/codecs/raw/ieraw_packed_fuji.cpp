// Fuji's 45-degree sensors: each stored row runs diagonally across the
// picture, which development later turns upright.
#include <algorithm>
#include <array>
#include <cstdint>

#include "ieraw_packed.h"
#include "ieraw_packedrows.h"

namespace {

constexpr std::uint32_t FujiScale = 4;
constexpr std::int32_t FujiWideRowWords = 2944;

// The S2Pro's rows run down from the top edge: word w of row r lands at
// (r + (w + 1) / 2, Rows - 1 - r + w / 2).
constexpr std::int64_t S2ProHeaderBytes = 141376;
constexpr std::int32_t S2ProRows = 2144;
constexpr std::int32_t S2ProStoredWords = 2880;
constexpr TFujiLayout S2ProLayout{S2ProHeaderBytes, S2ProRows, FujiWideRowWords, S2ProRows + S2ProStoredWords / 2,
                                  S2ProRows - 1 + S2ProStoredWords / 2};

// The rows of a diagonal layout run up from the left edge: word w (up to
// LastWord) of row r lands at (LastWord - w + r / 2, w + (r + 1) / 2).
struct TDiagonalRows {
  std::int64_t HeaderBytes;
  std::int32_t WordsPerRow;
  std::int32_t LastWord;
  std::int32_t Rows;
};
constexpr TDiagonalRows S5000Rows{11824, 1472, 1423, 2152};
constexpr TDiagonalRows S7000Rows{0, 2048, 2047, 3080};
// The dual sensors' rows hold each set of pixels in the same diagonal run,
// the first from word 16, the second from word 16 + 1472.
constexpr TDiagonalRows DualRows{0, FujiWideRowWords, 1439, 2168};

constexpr TFujiLayout DiagonalLayout(const TDiagonalRows& Rows) {
  return {Rows.HeaderBytes, Rows.Rows, Rows.WordsPerRow, Rows.LastWord + (Rows.Rows - 1) / 2 + 1,
          std::min(Rows.LastWord, Rows.WordsPerRow - 1) + Rows.Rows / 2 + 1};
}

}  // namespace

std::optional<TFujiLayout> FujiLayout(TCameraRawLoader Loader) {
  switch (Loader) {
    case TCameraRawLoader::fuji_s2pro: return S2ProLayout;
    case TCameraRawLoader::fuji_s5000: return DiagonalLayout(S5000Rows);
    case TCameraRawLoader::fuji_s7000: return DiagonalLayout(S7000Rows);
    case TCameraRawLoader::fuji_dual: return DiagonalLayout(DualRows);
    default: return std::nullopt;
  }
}

void fuji_s2pro_load_raw(TCameraRawContext& Context) {
  std::array<std::uint8_t, std::size_t{FujiWideRowWords} * 2> Bytes{};
  Context.FujiRotate = true;
  Context.SeekTo(Context.Position() + S2ProHeaderBytes);
  for (std::int32_t Row = 0; Row < S2ProRows; ++Row) {
    if (!BeginDecodeRow(Context, Row, S2ProRows) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    for (std::int32_t Word = 0; Word < S2ProStoredWords; ++Word) {
      const std::uint32_t Value = GetBE16(&Bytes[static_cast<std::size_t>(Word) * 2]);
      Context.StoreSample(Row + (Word + 1) / 2, S2ProRows - 1 - Row + Word / 2,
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
  Context.SeekTo(Context.Position() + S5000Rows.HeaderBytes);
  fuji_diagonal_load_raw(Context, S5000Rows.WordsPerRow, S5000Rows.LastWord, S5000Rows.Rows);
}

void fuji_s7000_load_raw(TCameraRawContext& Context) {
  fuji_diagonal_load_raw(Context, S7000Rows.WordsPerRow, S7000Rows.LastWord, S7000Rows.Rows);
}

void fuji_dual_load_raw(TCameraRawContext& Context) {
  constexpr std::int32_t StoredWords = DualRows.LastWord + 1;
  const std::size_t FirstWord = Context.UseSecondary ? 16 + 1472 : 16;
  std::array<std::uint8_t, std::size_t{FujiWideRowWords} * 2> Bytes{};
  Context.FujiRotate = true;
  for (std::int32_t Row = 0; Row < DualRows.Rows; ++Row) {
    if (!BeginDecodeRow(Context, Row, DualRows.Rows) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    for (std::int32_t Word = 0; Word < StoredWords; ++Word) {
      const std::uint16_t Value = GetLE16(&Bytes[(FirstWord + static_cast<std::size_t>(Word)) * 2]);
      Context.StoreSample(DualRows.LastWord - Word + Row / 2, Word + (Row + 1) / 2, Value);
    }
  }
}
