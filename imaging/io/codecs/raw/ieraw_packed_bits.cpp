// Sensor data packed as 10- and 12-bit values across byte boundaries.
#include <algorithm>
#include <array>
#include <cstdint>

#include "ieraw_decoding.h"
#include "ieraw_packed.h"
#include "ieraw_packedrows.h"

namespace {

// Width x 12 bits per row, then PaddingBytes bytes of padding.
std::uint64_t TwelveBitRowBits(const TCameraRawContext& Context, std::uint64_t PaddingBytes) {
  return static_cast<std::uint64_t>(std::max(Context.Width, 0)) * 12 + PaddingBytes * 8;
}

void StartBitReader(TCameraRawContext& Context) {
  Context.ZeroAfterFF = false;
  take_bits(Context, -1);
}

void ReadTwelveBitRow(TCameraRawContext& Context, std::int32_t Row) {
  for (std::int32_t Column = 0; Column < Context.Width; ++Column) {
    Context.StoreSample(Row, Column, static_cast<std::uint16_t>(take_bits(Context, 12) * TwelveBitScale));
  }
}

// Pixel Number of the Rollei's sensor, counted along its stored rows.
void StoreRolleiPixel(TCameraRawContext& Context, std::int64_t Number, std::uint32_t Value) {
  StoreShiftedSample(Context, Number / Context.RawWidth - Context.TopMargin,
                     Number % Context.RawWidth - Context.LeftMargin,
                     static_cast<std::uint16_t>((Value & TenBits) * TenBitScale));
}

}  // namespace

void bits12_load_raw(TCameraRawContext& Context) {
  // Here the raw width counts the bytes of a stored row.
  const std::int64_t PaddingBytes =
      std::max<std::int64_t>(std::int64_t{Context.RawWidth} - std::int64_t{Context.Width} * 3 / 2, 0);
  const std::uint64_t RowBits = TwelveBitRowBits(Context, static_cast<std::uint64_t>(PaddingBytes));
  StartBitReader(Context);
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    if (!BeginDecodeRow(Context, Row, Context.Height) || !BitsRemain(Context, RowBits)) break;
    ReadTwelveBitRow(Context, Row);
    for (std::int64_t Byte = 0; Byte < PaddingBytes; ++Byte) take_bits(Context, 8);
  }
}

void olympus_interlaced_load_raw(TCameraRawContext& Context) {
  if (Context.Width <= 0) return;
  // The second field starts at the 2048-byte boundary after the first one.
  const std::uint64_t FieldBytes =
      static_cast<std::uint64_t>(Context.Width) * static_cast<std::uint64_t>(Context.Height) * 3 / 4;
  const std::int64_t SecondField = Context.DataOffset + static_cast<std::int64_t>((FieldBytes + 2047) & ~2047ULL);
  const std::uint64_t RowBits = TwelveBitRowBits(Context, 0);
  const std::int64_t HalfHeight = std::max(Context.Height / 2, 1);
  Context.ZeroAfterFF = false;
  for (std::int32_t Read = 0; Read < Context.Height; ++Read) {
    const auto Row = static_cast<std::int32_t>(std::int64_t{Read} * 2 % Context.Height + Read / HalfHeight);
    if (Row < 2) {
      Context.SeekTo(Row == 0 ? Context.DataOffset : SecondField);
      take_bits(Context, -1);
    }
    if (!BeginDecodeRow(Context, Read, Context.Height) || !BitsRemain(Context, RowBits)) break;
    ReadTwelveBitRow(Context, Row);
  }
}

void casio_packed10_load_raw(TCameraRawContext& Context) {
  constexpr std::size_t RowBytes = 3232;
  constexpr std::size_t PackedBytes = 3220;
  std::array<std::uint8_t, RowBytes> Bytes{};
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    if (!BeginDecodeRow(Context, Row, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    std::int32_t Column = 0;
    for (std::size_t At = 0; At < PackedBytes; At += 5) {
      const std::uint8_t* B = &Bytes[At];
      const std::uint32_t Values[4] = {
          static_cast<std::uint32_t>((B[0] << 2) + (B[1] >> 6)),
          static_cast<std::uint32_t>((B[1] << 4) + (B[2] >> 4)),
          static_cast<std::uint32_t>((B[2] << 6) + (B[3] >> 2)),
          static_cast<std::uint32_t>((B[3] << 8) + B[4]),
      };
      for (const std::uint32_t Value : Values) {
        Context.StoreSample(Row, Column++, static_cast<std::uint16_t>((Value & TenBits) * TenBitScale));
      }
    }
  }
}

void rollei_packed10_load_raw(TCameraRawContext& Context) {
  if (Context.RawWidth <= 0 || Context.RawHeight <= 0) return;
  constexpr std::size_t GroupBytes = 10;
  const std::int64_t Pixels = std::int64_t{Context.RawWidth} * Context.RawHeight;
  // Both products stay in 64 bits for the largest sizes.
  const std::int64_t DataBytes = Pixels / 4 * 5;
  // The first five eighths of the pixels take a byte pair each, the high 8
  // bits of the value in the first byte; the top 6 bits of those first bytes
  // make up the rest of the pixels, three to a group.
  std::int64_t First = 0;
  std::int64_t Second = Pixels / 8 * 5 + Pixels % 8 * 5 / 8;
  std::array<std::uint8_t, GroupBytes * 4096> Chunk{};
  for (std::int64_t Done = 0;; Done += static_cast<std::int64_t>(Chunk.size())) {
    if (!BeginDecodeRow(Context, std::min(Done, DataBytes), DataBytes)) return;
    const std::size_t Got = Context.Record.ReadAvailable(Chunk.data(), Chunk.size());
    for (std::size_t At = 0; At + GroupBytes <= Got; At += GroupBytes) {
      const std::uint8_t* B = &Chunk[At];
      std::uint32_t Accumulator = 0;
      for (std::size_t Pair = 0; Pair < GroupBytes; Pair += 2) {
        StoreRolleiPixel(Context, First++, static_cast<std::uint32_t>(B[Pair] << 8 | B[Pair + 1]));
        Accumulator = Accumulator << 6 | B[Pair] >> 2;
      }
      StoreRolleiPixel(Context, Second++, Accumulator >> 20);
      StoreRolleiPixel(Context, Second++, Accumulator >> 10);
      StoreRolleiPixel(Context, Second++, Accumulator);
    }
    if (Got < Chunk.size()) return;
  }
}
