// Kodak 8-bit sensor data: the DC120's rotated rows and the plain rows that
// go through the tone curve.
#include <algorithm>
#include <array>
#include <cstdint>

#include "ieraw_packed.h"
#include "ieraw_packedrows.h"

// Turns rows of 8-bit Kodak data into scaled samples, reading one stored row at a time and
// stopping at the first that cannot be started or read whole. One decoder undoes a rotation that
// depends on the row number; the other looks bytes up in the context's curve and derives the black
// level from columns outside the picture.
void kodak_dc120_plain_load_raw(TCameraRawContext& Context) {
  constexpr std::size_t RowBytes = 848;
  constexpr std::uint32_t EightBitScale = 64;
  // Each row starts at its own place in the stored bytes and wraps around.
  constexpr std::int64_t Multiplier[4] = {162, 192, 187, 92};
  constexpr std::int64_t Addend[4] = {0, 636, 424, 212};
  std::array<std::uint8_t, RowBytes> Bytes{};
  const std::int32_t Columns = std::min<std::int32_t>(Context.Width, RowBytes);
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    if (!BeginDecodeRow(Context, Row, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    // Row 1 starts at 192 + 636 = 828, so its column 20 wraps to byte 0.
    const std::int64_t Start = std::int64_t{Row} * Multiplier[Row % 4] + Addend[Row % 4];
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      const auto At = static_cast<std::size_t>((Start + Column) % static_cast<std::int64_t>(RowBytes));
      Context.StoreSample(Row, Column, static_cast<std::uint16_t>(Bytes[At] * EightBitScale));
    }
  }
}

void kodak_easy_load_raw(TCameraRawContext& Context) {
  constexpr std::uint32_t CurveScale = 4;
  std::vector<std::uint8_t> Bytes = AllocateRowBuffer(Context, Context.RawWidth, "kodak_easy_load_raw");
  if (Bytes.empty()) return;
  std::uint64_t MaskedSum = 0;
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    if (!BeginDecodeRow(Context, Row, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    for (std::int32_t Stored = 0; Stored < Context.RawWidth; ++Stored) {
      const std::uint32_t Value = Context.KodakCurve[Bytes[static_cast<std::size_t>(Stored)]];
      // Stored columns left of the margin come out negative and join those past the right edge in
      // the masked sum.
      const std::int64_t Column = std::int64_t{Stored} - Context.LeftMargin;
      if (Column >= 0 && Column < Context.Width) {
        Context.StoreSample(Row, static_cast<std::int32_t>(Column), static_cast<std::uint16_t>(Value * CurveScale));
      } else {
        MaskedSum += Value;
      }
    }
  }
  // Without extra columns the black level keeps its earlier value.
  if (Context.RawWidth <= Context.Width) return;
  // The small DC cameras' extra columns hold no black.
  Context.BlackLevel = 0;
  // A search from position 0 matches only a prefix; such models keep black level 0.
  if (Context.Model.rfind("DC2", 0) == 0) return;
  SetMaskedBlackLevel(Context, MaskedSum * CurveScale, std::int64_t{Context.RawWidth} - Context.Width, Context.Height);
}
