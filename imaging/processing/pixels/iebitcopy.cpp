/*
 * Copies, inverts and widens rows of 1-bit pixels a byte at a time. The copy walks the destination
 * bytes, gathers the source bits for each from two neighbouring bytes, and masks the ends of the
 * run.
 */
#include "iebitcopy.h"

#include <cstring>

#include "iebitmap.h"

namespace {

// Rounds down, unlike plain division: -3 gives -1, not 0, which keeps the shift in SourceBitsAt
// between 0 and 7.
std::int64_t FloorDiv8(std::int64_t Value) { return Value >= 0 ? Value / 8 : -((-Value + 7) / 8); }

}  // namespace

void CopyBits(std::uint8_t* Dest, const std::uint8_t* Source, std::int32_t DestBit, std::int32_t SourceBit,
              std::int32_t BitCount, std::int32_t SourceSize) {
  if (BitCount < 1 || DestBit < 0 || SourceBit < 0 || SourceSize < 1) return;
  const std::int64_t FirstReadable = SourceBit / 8;
  const std::int64_t EndReadable = FirstReadable + SourceSize;
  const auto SourceByte = [&](std::int64_t Index) -> std::uint32_t {
    return Index >= FirstReadable && Index < EndReadable ? Source[Index] : 0;
  };
  // The eight source bits that land on destination byte J, starting at source bit S.
  const auto SourceBitsAt = [&](std::int64_t S) -> std::uint8_t {
    const std::int64_t Byte = FloorDiv8(S);
    const std::uint32_t Window = SourceByte(Byte) << 8 | SourceByte(Byte + 1);
    return static_cast<std::uint8_t>((Window << (S - Byte * 8)) >> 8);
  };
  const std::int64_t RunEnd = static_cast<std::int64_t>(DestBit) + BitCount;  // one past the last bit
  for (std::int64_t J = DestBit / 8; J * 8 < RunEnd; ++J) {
    const std::int64_t ByteStart = J * 8;
    // The mask selects the bits to replace. With DestBit 3 and BitCount 4 it becomes 0x1F, then
    // 0x1E: bits 3 to 6.
    std::uint32_t Mask = 0xFF;
    if (ByteStart < DestBit) Mask &= 0xFFu >> (DestBit - ByteStart);
    if (ByteStart + 8 > RunEnd) Mask &= 0xFFu << (ByteStart + 8 - RunEnd);
    // This position is negative when the run starts further into its first byte than the source
    // does; those missing bits read as 0 and are masked away.
    const std::uint8_t Bits = SourceBitsAt(ByteStart - DestBit + SourceBit);
    Dest[J] = static_cast<std::uint8_t>((Dest[J] & ~Mask) | (Bits & Mask));
  }
}

void InvertBytes(std::uint8_t* Buffer, std::int32_t Count) {
  for (std::int32_t I = 0; I < Count; ++I) Buffer[I] = static_cast<std::uint8_t>(~Buffer[I]);
}

void InvertBitmapData(TIEBitmap& Bitmap) {
  const TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
  const std::int32_t RowLength = Bitmap.GetRowLength();
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) InvertBytes(Bitmap.GetRow(Row), RowLength);
}

void ExpandBitRow24(const std::uint8_t* Source, std::uint8_t* Dest, std::int32_t Count) {
  if (Count < 1) return;
  const std::int32_t FullBytes = Count / 8;
  for (std::int32_t I = 0; I < FullBytes; ++I, Dest += 24) std::memcpy(Dest, IEBitExpandTable[Source[I]].data(), 24);
  const std::int32_t Rest = Count % 8;
  // For Count 10, one full byte gives 24 bytes and the two remaining pixels 6 more, so nothing is
  // written past the tenth pixel.
  if (Rest > 0) std::memcpy(Dest, IEBitExpandTable[Source[FullBytes]].data(), static_cast<std::size_t>(Rest) * 3);
}
