// Sensor data stored a whole byte or word per sample.
#include <algorithm>
#include <array>
#include <cstdint>

#include "ieraw_packed.h"
#include "ieraw_packedrows.h"

namespace {

// The columns of a row that both the picture and the stored row hold.
std::int32_t StoredColumns(const TCameraRawContext& Context, std::int64_t ValuesPerRow) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(Context.Width, ValuesPerRow));
}

}  // namespace

void unpacked_load_raw(TCameraRawContext& Context) {
  std::vector<std::uint8_t> Bytes = AllocateRowBuffer(Context, std::int64_t{Context.RawWidth} * 2, "unpacked_load_raw");
  if (Bytes.empty()) return;
  // A negative shift scales up: the word is taken as 24 bits first.
  const std::int32_t Shift = 8 + Context.LoaderShift;
  const std::int32_t Columns = StoredColumns(Context, Context.RawWidth);
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    if (!BeginDecodeRow(Context, Row, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    const std::uint8_t* const Words = Bytes.data();
    if (Context.LoaderBigEndian) {
      Context.StoreRowSamples(Row, Columns, [Words, Shift](std::int32_t Column) {
        return static_cast<std::uint16_t>((std::uint32_t{GetBE16(&Words[Column * 2])} << 8) >> Shift);
      });
    } else {
      Context.StoreRowSamples(Row, Columns, [Words, Shift](std::int32_t Column) {
        return static_cast<std::uint16_t>((std::uint32_t{GetLE16(&Words[Column * 2])} << 8) >> Shift);
      });
    }
  }
}

void eight_bit_load_raw(TCameraRawContext& Context) {
  constexpr std::uint32_t EightBitScale = 64;
  std::vector<std::uint8_t> Bytes = AllocateRowBuffer(Context, Context.RawWidth, "eight_bit_load_raw");
  if (Bytes.empty()) return;
  const std::int32_t Columns = StoredColumns(Context, Context.RawWidth);
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    if (!BeginDecodeRow(Context, Row, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    const std::uint8_t* const Values = Bytes.data();
    Context.StoreRowSamples(Row, Columns, [Values](std::int32_t Column) {
      return static_cast<std::uint16_t>(Values[Column] * EightBitScale);
    });
  }
}

void nucore_load_raw(TCameraRawContext& Context) {
  constexpr std::uint32_t NucoreScale = 4;
  std::vector<std::uint8_t> Bytes = AllocateRowBuffer(Context, std::int64_t{Context.Width} * 2, "nucore_load_raw");
  if (Bytes.empty()) return;
  // This sensor is read out bottom up, the odd rows in the upper half.
  const bool BottomUp = !Context.Model.empty() && Context.Model.front() == 'B' && Context.Width == 2598;
  for (std::int32_t Read = 0; Read < Context.Height; ++Read) {
    if (!BeginDecodeRow(Context, Read, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    std::int32_t Row = Read;
    if (BottomUp) Row = Context.Height - 1 - Read / 2 - ((Read & 1) != 0 ? Context.Height / 2 : 0);
    for (std::int32_t Column = 0; Column < Context.Width; ++Column) {
      const std::uint32_t Value = GetLE16(&Bytes[static_cast<std::size_t>(Column) * 2]);
      Context.StoreSample(Row, Column, static_cast<std::uint16_t>(Value * NucoreScale));
    }
  }
}

void imacon_reversed_load_raw(TCameraRawContext& Context) {
  std::array<std::uint8_t, ImaconRowWords * 2> Bytes{};
  Context.SeekTo(ImaconDataStart);
  // Rows are stored bottom up, each from right to left; a picture wider than
  // the stored row keeps its left columns empty.
  const std::int32_t Columns = StoredColumns(Context, ImaconRowWords);
  const std::int32_t FirstColumn = Context.Width - Columns;
  for (std::int32_t Read = 0; Read < Context.Height; ++Read) {
    if (!BeginDecodeRow(Context, Read, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    const std::int32_t Row = Context.Height - 1 - Read;
    for (std::int32_t Column = FirstColumn; Column < Context.Width; ++Column) {
      const auto Word = static_cast<std::size_t>(Context.Width - 1 - Column);
      Context.StoreSample(Row, Column, GetLE16(&Bytes[Word * 2]));
    }
  }
}
