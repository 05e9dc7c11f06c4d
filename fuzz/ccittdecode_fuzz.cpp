// Feeds arbitrary bytes to each fax decoder: the first bytes choose the
// decoder, the row width, the bit order and the row count; the rest is the
// coded data. Every row is decoded into a buffer of exactly its size (and
// the reference row likewise), so any write past a row is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "tifccitt.h"

namespace {

constexpr std::size_t HeaderBytes = 4;

std::unique_ptr<std::uint8_t[]> RowOf(std::int32_t Width, std::uint8_t Fill) {
  const std::size_t Bytes = (static_cast<std::size_t>(Width) + 7) / 8;
  auto Row = std::make_unique<std::uint8_t[]>(Bytes);
  for (std::size_t I = 0; I < Bytes; ++I) Row[I] = Fill;
  return Row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < HeaderBytes) return 0;
  const std::uint8_t Coder = Data[0] % 4;
  const std::int32_t FillOrder = (Data[0] & 4) != 0 ? 2 : 1;
  // Widths from 1 to 4096 pixels, up to 64 rows.
  const std::int32_t Width = 1 + ((Data[1] | (Data[2] << 8)) & 0xFFF);
  const std::int32_t Rows = 1 + (Data[3] & 63);
  const std::span<const std::uint8_t> Coded(Data + HeaderBytes, Size - HeaderBytes);
  auto Row = RowOf(Width, 0);
  auto Reference = RowOf(Width, 0xFF);
  std::vector<std::int32_t> ReferenceChanges;
  std::int64_t Position = 0;
  std::size_t Consumed = 0;
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    switch (Coder) {
      case 0:
        if (Consumed >= Coded.size()) return 0;
        Consumed += DecodeCcittRleRow(Row.get(), Coded.subspan(Consumed), FillOrder, Width);
        break;
      case 1: Position = DecodeCcittG3Row1D(Row.get(), Coded, FillOrder, Position, Width); break;
      default:
        Position = DecodeCcitt2DRow(Row.get(), Coded, Coder == 2, FillOrder, Position, Reference.get(),
                                    ReferenceChanges, Width);
        break;
    }
  }
  return 0;
}
