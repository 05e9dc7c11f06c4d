// The 10-bit packed rows of the early Canon PowerShot cameras.
#include <array>
#include <cstdint>

#include "ieraw_packed.h"
#include "ieraw_packedrows.h"

namespace {

// Unpacks ten-byte groups into eight 10-bit values and stores them, scaled by TenBitScale, in the
// context's image. Both decoders take one stored row at a time and stop at the first that cannot
// be started or read whole, leaving later rows alone. Values beyond the picture's width go into a
// sum instead, which is handed to SetMaskedBlackLevel after the loop. The two differ in group
// layout and row order: one fills alternate rows in two passes, the other goes straight down.
constexpr std::size_t Ps600RowBytes = 1120;
// 112 groups of 10 bytes fill the 1120 bytes and give 112 x 8 = 896 values, so the two row
// constants must change together.
constexpr std::int32_t Ps600RowValues = 896;
constexpr std::size_t GroupBytes = 10;
constexpr std::int32_t GroupValues = 8;

// The PowerShot 600 keeps the high 8 bits of each value in a byte of its own
// and the low 2 bits of four values together in bytes 1 and 9.
void UnpackPs600Group(const std::uint8_t* B, std::uint16_t* S) {
  S[0] = static_cast<std::uint16_t>((B[0] << 2) + (B[1] >> 6));
  S[1] = static_cast<std::uint16_t>((B[2] << 2) + (B[1] >> 4 & 3));
  S[2] = static_cast<std::uint16_t>((B[3] << 2) + (B[1] >> 2 & 3));
  S[3] = static_cast<std::uint16_t>((B[4] << 2) + (B[1] & 3));
  // Byte 9 is used from its low bits up, byte 1 from its high bits down.
  S[4] = static_cast<std::uint16_t>((B[5] << 2) + (B[9] & 3));
  S[5] = static_cast<std::uint16_t>((B[6] << 2) + (B[9] >> 2 & 3));
  S[6] = static_cast<std::uint16_t>((B[7] << 2) + (B[9] >> 4 & 3));
  S[7] = static_cast<std::uint16_t>((B[8] << 2) + (B[9] >> 6));
}

// The other cameras pack the values as a bit stream in little-endian 16-bit
// words; the top bits that spill over are cut off by the 10-bit mask.
void UnpackPacked10Group(const std::uint8_t* B, std::uint16_t* S) {
  S[0] = static_cast<std::uint16_t>(((B[1] << 2) + (B[0] >> 6)) & TenBits);
  // Bytes are taken in the order 1, 0, 3, 2 and so on. With B[0] = 0xC5 and B[3] = 0x70 the sum is
  // 0xC57 and the mask leaves 0x057, as the top two bits of B[0] already went into S[0].
  S[1] = static_cast<std::uint16_t>(((B[0] << 4) + (B[3] >> 4)) & TenBits);
  S[2] = static_cast<std::uint16_t>(((B[3] << 6) + (B[2] >> 2)) & TenBits);
  S[3] = static_cast<std::uint16_t>(((B[2] << 8) + B[5]) & TenBits);
  S[4] = static_cast<std::uint16_t>(((B[4] << 2) + (B[7] >> 6)) & TenBits);
  S[5] = static_cast<std::uint16_t>(((B[7] << 4) + (B[6] >> 4)) & TenBits);
  S[6] = static_cast<std::uint16_t>(((B[6] << 6) + (B[9] >> 2)) & TenBits);
  S[7] = static_cast<std::uint16_t>(((B[9] << 8) + B[8]) & TenBits);
}

}  // namespace

void canon_ps600_load_raw(TCameraRawContext& Context) {
  std::array<std::uint8_t, Ps600RowBytes> Bytes{};
  std::array<std::uint16_t, Ps600RowValues> Values{};
  std::uint64_t MaskedSum = 0;
  // The even rows come first, then the odd ones.
  std::int32_t Row = 0;
  for (std::int32_t Read = 0; Read < Context.Height; ++Read) {
    if (!BeginDecodeRow(Context, Read, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    for (std::size_t Group = 0; Group < Ps600RowBytes / GroupBytes; ++Group) {
      UnpackPs600Group(&Bytes[Group * GroupBytes], &Values[Group * GroupValues]);
    }
    for (std::int32_t Column = 0; Column < Ps600RowValues; ++Column) {
      const std::uint16_t Value = Values[static_cast<std::size_t>(Column)];
      if (Column < Context.Width) {
        Context.StoreSample(Row, Column, static_cast<std::uint16_t>(Value * TenBitScale));
      } else {
        MaskedSum += Value;
      }
    }
    Row += 2;
    // A height of 5 gives rows 0, 2, 4, 1, 3.
    if (Row >= Context.Height) Row = 1;
  }
  // The sum holds unscaled values, so it is scaled here to match the stored samples.
  SetMaskedBlackLevel(Context, MaskedSum * TenBitScale, std::int64_t{Ps600RowValues} - Context.Width, Context.Height);
}

void canon_packed10_load_raw(TCameraRawContext& Context) {
  const std::int64_t RowBytes = std::int64_t{Context.RawWidth} * 10 / 8;
  std::vector<std::uint8_t> Bytes = AllocateRowBuffer(Context, RowBytes, "canon_packed10_load_raw", GroupBytes);
  if (Bytes.empty()) return;
  // Rounded up: a raw width of 12 gives 15 bytes and 2 groups, so unpacking touches 20 bytes and
  // the buffer must hold whole groups.
  const std::int64_t Groups = (RowBytes + GroupBytes - 1) / GroupBytes;
  std::uint64_t MaskedSum = 0;
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    // Reads RowBytes, not the buffer's size, so that the next row starts at the right byte.
    if (!BeginDecodeRow(Context, Row, Context.Height) ||
        !ReadWholeRow(Context, Bytes.data(), static_cast<std::size_t>(RowBytes))) {
      break;
    }
    for (std::int64_t Group = 0; Group < Groups; ++Group) {
      std::uint16_t Values[GroupValues];
      UnpackPacked10Group(&Bytes[static_cast<std::size_t>(Group) * GroupBytes], Values);
      for (std::int32_t Index = 0; Index < GroupValues; ++Index) {
        const std::int64_t Column = Group * GroupValues + Index;
        // Drops the surplus values of a partly filled last group, which would otherwise count as
        // masked.
        if (Column >= Context.RawWidth) break;
        if (Column < Context.Width) {
          Context.StoreSample(Row, static_cast<std::int32_t>(Column),
                              static_cast<std::uint16_t>(Values[Index] * TenBitScale));
        } else {
          MaskedSum += Values[Index];
        }
      }
    }
  }
  SetMaskedBlackLevel(Context, MaskedSum * TenBitScale, std::int64_t{Context.RawWidth} - Context.Width, Context.Height);
}
