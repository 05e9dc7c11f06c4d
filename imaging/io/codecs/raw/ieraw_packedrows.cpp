/*
 * Supplies the steps that row decoders share. A decoder seeks to its first row, calls
 * AllocateRowBuffer once and gives up on an empty result. For each row it then calls
 * BeginDecodeRow before ReadWholeRow and leaves the loop when either is false.
 */
#include "ieraw_packedrows.h"

#include <algorithm>
#include <limits>

#include "ieraw_decoding.h"

bool BeginDecodeRow(TCameraRawContext& Context, std::int64_t Row, std::int64_t Rows) {
  if (DecodeAborted(Context)) return false;
  ReportDecodeProgress(Context, Row, Rows);
  return true;
}

std::vector<std::uint8_t> AllocateRowBuffer(TCameraRawContext& Context, std::int64_t Bytes, const char* Routine,
                                            std::size_t Slack) {
  // The sign is tested first, as a negative size would turn huge in the unsigned cast. Slack is
  // never read from the file, so it stays out of the test.
  if (Bytes <= 0 || !Context.Record.CanRead(static_cast<std::uint64_t>(Bytes))) return {};
  return AllocateWorkingBuffer<std::uint8_t>(static_cast<std::size_t>(Bytes) + Slack, Routine);
}

bool ReadWholeRow(TCameraRawContext& Context, std::uint8_t* Row, std::size_t Count) {
  return Context.Record.CanRead(Count) && Context.Record.ReadAvailable(Row, Count) == Count;
}

bool BitsRemain(const TCameraRawContext& Context, std::uint64_t Bits) {
  if (Context.Record.Failed()) return false;
  const auto Held = static_cast<std::uint64_t>(Context.BitCount);
  // The first comparison keeps the subtraction from wrapping below zero. For 20 bits with 5 held,
  // 15 are missing, which takes (15 + 7) / 8 = 2 bytes.
  return Bits <= Held || (Bits - Held + 7) / 8 <= static_cast<std::uint64_t>(Context.Record.Remaining());
}

void StoreShiftedSample(TCameraRawContext& Context, std::int64_t Row, std::int64_t Column, std::uint16_t Value) {
  if (Row < 0 || Row >= Context.Height || Column < 0 || Column >= Context.Width) return;
  Context.StoreSample(static_cast<std::int32_t>(Row), static_cast<std::int32_t>(Column), Value);
}

void SetMaskedBlackLevel(TCameraRawContext& Context, std::uint64_t ScaledSum, std::int64_t MaskedColumns,
                         std::int64_t Rows) {
  if (MaskedColumns <= 0 || Rows <= 0) return;
  const std::uint64_t Level = ScaledSum / static_cast<std::uint64_t>(MaskedColumns) / static_cast<std::uint64_t>(Rows);
  Context.BlackLevel =
      static_cast<std::int32_t>(std::min<std::uint64_t>(Level, std::numeric_limits<std::int32_t>::max()));
}
