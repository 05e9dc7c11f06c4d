// The packed rows of Nikon cameras and of the Minolta DiMAGE Z2, which
// shares the E2100's layout.
#include <algorithm>
#include <cstdint>

#include "ieraw_decoding.h"
#include "ieraw_packed.h"
#include "ieraw_packedrows.h"
#include "ietifftags.h"

namespace {

// The number that follows the first character of a model name ("E990": 990),
// or 0 when no digit follows.
std::int64_t ModelNumber(const std::string& Model) {
  std::int64_t Number = 0;
  for (std::size_t Index = 1; Index < Model.size() && Model[Index] >= '0' && Model[Index] <= '9'; ++Index) {
    Number = std::min<std::int64_t>(Number * 10 + (Model[Index] - '0'), INT32_MAX);
  }
  return Number;
}

// Where the i-th row of a picture stored as two fields goes: the even rows
// first, then the odd ones. A picture of one row has no second field.
std::int32_t FieldRow(std::int64_t Read, std::int32_t Height) {
  const std::int64_t HalfHeight = std::max(Height / 2, 1);
  return static_cast<std::int32_t>(Read * 2 % Height + Read / HalfHeight);
}

constexpr std::size_t InterlacedGroupBytes = 12;
constexpr std::int32_t InterlacedGroupValues = 8;

void UnpackInterlacedGroup(const std::uint8_t* B, std::uint16_t* S) {
  constexpr int TwelveBits = 4095;
  S[0] = static_cast<std::uint16_t>(((B[2] >> 4) + (B[3] << 4)) & TwelveBits);
  S[1] = static_cast<std::uint16_t>(((B[2] << 8) + B[1]) & TwelveBits);
  S[2] = static_cast<std::uint16_t>(((B[7] >> 4) + (B[0] << 4)) & TwelveBits);
  S[3] = static_cast<std::uint16_t>(((B[7] << 8) + B[6]) & TwelveBits);
  S[4] = static_cast<std::uint16_t>(((B[4] >> 4) + (B[5] << 4)) & TwelveBits);
  S[5] = static_cast<std::uint16_t>(((B[4] << 8) + B[11]) & TwelveBits);
  S[6] = static_cast<std::uint16_t>(((B[9] >> 4) + (B[10] << 4)) & TwelveBits);
  S[7] = static_cast<std::uint16_t>(((B[9] << 8) + B[8]) & TwelveBits);
}

}  // namespace

void nikon_packed12_load_raw(TCameraRawContext& Context) {
  // The D100's plain rows carry a byte of padding after every 10 values.
  const bool PaddedGroups = Context.TiffCompression == TiffCompressionNikonRaw;
  const bool TwoFields = !Context.Model.empty() && Context.Model.front() == 'E';
  // The smaller E cameras start their second field in the middle of the file.
  const bool SecondFieldAtMiddle = TwoFields && ModelNumber(Context.Model) < 5000;
  const std::uint64_t RowBits = std::uint64_t(std::max(Context.RawWidth, 0)) * 12 +
                                (PaddedGroups ? std::uint64_t(std::max(Context.RawWidth, 0)) / 10 * 8 : 0);
  Context.ZeroAfterFF = false;
  take_bits(Context, -1);
  for (std::int32_t Read = 0; Read < Context.Height; ++Read) {
    const std::int32_t Row = TwoFields ? FieldRow(Read, Context.Height) : Read;
    if (Row == 1 && SecondFieldAtMiddle) {
      Context.SeekTo(Context.FileSize / 2);
      take_bits(Context, -1);
    }
    if (!BeginDecodeRow(Context, Read, Context.Height) || !BitsRemain(Context, RowBits)) break;
    for (std::int32_t Column = 0; Column < Context.RawWidth; ++Column) {
      const std::uint32_t Value = take_bits(Context, 12);
      StoreShiftedSample(Context, Row, std::int64_t{Column} - Context.LeftMargin,
                         static_cast<std::uint16_t>(Value * TwelveBitScale));
      if (PaddedGroups && Column % 10 == 9) take_bits(Context, 8);
    }
  }
}

void nikon_interlaced12_load_raw(TCameraRawContext& Context) {
  const std::int64_t RowBytes = std::int64_t{Context.Width} * 3 / 2;
  std::vector<std::uint8_t> Bytes =
      AllocateRowBuffer(Context, RowBytes, "nikon_interlaced12_load_raw", InterlacedGroupBytes);
  if (Bytes.empty()) return;
  // Between the fields lies a gap whose size depends on the sensor.
  const std::int64_t FieldGap = Context.Width == 1616 ? 8792 : 424;
  std::int32_t Row = 0;
  for (std::int32_t Read = 0; Read < Context.Height; ++Read) {
    if (Row >= Context.Height) {
      Context.SeekTo(Context.Position() + FieldGap);
      Row = 1;
    }
    if (!BeginDecodeRow(Context, Read, Context.Height) ||
        !ReadWholeRow(Context, Bytes.data(), static_cast<std::size_t>(RowBytes))) {
      break;
    }
    for (std::int64_t Start = 0; Start < RowBytes; Start += InterlacedGroupBytes) {
      std::uint16_t Values[InterlacedGroupValues];
      UnpackInterlacedGroup(&Bytes[static_cast<std::size_t>(Start)], Values);
      const std::int64_t First = Start / InterlacedGroupBytes * InterlacedGroupValues;
      for (std::int32_t Index = 0; Index < InterlacedGroupValues && First + Index < Context.Width; ++Index) {
        Context.StoreSample(Row, static_cast<std::int32_t>(First + Index),
                            static_cast<std::uint16_t>(Values[Index] * TwelveBitScale));
      }
    }
    Row += 2;
  }
}

void nikon_packed10_load_raw(TCameraRawContext& Context) {
  constexpr std::uint32_t RowPaddingBytes = 28;
  const std::uint64_t RowBits = std::uint64_t(std::max(Context.RawWidth, 0)) * 10 + RowPaddingBytes * 8;
  Context.ZeroAfterFF = false;
  take_bits(Context, -1);
  for (std::int32_t Read = 0; Read < Context.Height; ++Read) {
    if (!BeginDecodeRow(Context, Read, Context.Height) || !BitsRemain(Context, RowBits)) break;
    // The even rows come first, then the odd ones.
    const auto Row = static_cast<std::int32_t>(std::int64_t{Read} * 2 % Context.Height);
    for (std::int32_t Column = 0; Column < Context.RawWidth; ++Column) {
      Context.StoreSample(Row, Column, static_cast<std::uint16_t>(take_bits(Context, 10) * TenBitScale));
    }
    for (std::uint32_t Byte = 0; Byte < RowPaddingBytes; ++Byte) take_bits(Context, 8);
  }
}
