/*
 * Hands the raw decoders bits through a buffer and count kept in the context, so each call resumes
 * where the last stopped, and gives their row loops progress and a stop check.
 */
#include "ieraw_decoding.h"

std::uint32_t take_bits(TCameraRawContext& Context, std::int32_t N) {
  if (N == 0) return 0;
  std::uint32_t Bits = 0;
  if (N == -1) {
    Context.BitBuffer = 0;
    Context.BitCount = 0;
  } else {
    // Callers ask for at most 25 bits, and the buffer always holds 25 or more.
    Bits = (Context.BitBuffer << (32 - Context.BitCount)) >> (32 - N);
    // Taken bits stay in the buffer above the count; the next left shift pushes them out. With 30
    // bits held and N = 10, shifting left 2 and right 22 leaves the ten oldest.
    Context.BitCount -= N;
  }
  // Refilling only below 25 means a byte added at 24 gives 32 at most, so no unread bit is lost.
  while (Context.BitCount < 25) {
    const std::uint8_t Byte = Context.Record.ReadUInt8();
    Context.BitBuffer = (Context.BitBuffer << 8) + Byte;
    if (Byte == 0xFF && Context.ZeroAfterFF) Context.Record.ReadUInt8();
    Context.BitCount += 8;
  }
  return Bits;
}

void ReportDecodeProgress(TCameraRawContext& Context, std::int64_t Row, std::int64_t Rows) {
  if (!Context.Progress.OnProgress || Rows <= 0) return;
  // Multiplying first keeps the fraction: row 50 of 200 gives 25, halved to 12.
  Context.Progress.OnProgress(Context.Progress.Sender, static_cast<std::int32_t>(Row * 100 / Rows / 2));
}

bool DecodeAborted(const TCameraRawContext& Context) {
  // Relaxed order is enough for a lone flag; a decoder may just notice it slightly later.
  return Context.Progress.Aborting != nullptr && Context.Progress.Aborting->load(std::memory_order_relaxed);
}
