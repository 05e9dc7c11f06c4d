// Palette indexes to GIF image data.
#include <algorithm>
#include <cstddef>
#include <memory>

#include "lzwcoders.h"
#include "lzwcodes.h"
#include "lzwhash.h"
#include "stream.h"

namespace {

// Data bytes per sub-block. The length goes out in one byte, so this must not exceed 255.
constexpr std::int32_t PacketSize = 254;

// Codes packed least significant bit first into data sub-blocks.
class TGifCodeWriter {
 public:
  TGifCodeWriter(TStream& Stream, std::int32_t Bits)
      : FStream(Stream), FInitialWidth(Bits + 1), FClear(1 << Bits), FWidth(FInitialWidth), FLimit((1 << FWidth) - 1) {}

  std::int32_t Clear() const { return FClear; }
  std::int32_t End() const { return FClear + 1; }

  // NextFree is the table's next code when this one goes out; ClearPending
  // says that the table was just emptied.
  void Put(std::int32_t Code, std::int32_t NextFree, bool ClearPending) {
    // At most 7 bits are left over from the code before, so even a 12-bit code fills no more than
    // 19 of the 32 bits.
    FBits |= static_cast<std::uint32_t>(Code) << FBitCount;
    FBitCount += FWidth;
    while (FBitCount >= 8) {
      PutByte(static_cast<std::uint8_t>(FBits));
      FBits >>= 8;
      FBitCount -= 8;
    }
    // The clear code itself has just gone out at the old width; the codes after it start again at
    // the initial one.
    if (ClearPending) {
      FWidth = FInitialWidth;
      FLimit = (1 << FWidth) - 1;
    } else if (NextFree > FLimit) {
      // With 8 bits, codes start 9 wide and FLimit is 511: the code put with NextFree 512 is still
      // 9 wide, the next one 10. At the greatest width FLimit becomes LzwCodeCount, which NextFree
      // does not pass, so the width stops growing.
      ++FWidth;
      FLimit = FWidth == LzwMaxCodeWidth ? LzwCodeCount : (1 << FWidth) - 1;
    }
  }

  // The last bits, the last packet and the terminator.
  void Finish() {
    if (FBitCount > 0) PutByte(static_cast<std::uint8_t>(FBits));
    FlushPacket();
    const std::uint8_t Terminator = 0;
    FStream.WriteBuffer(&Terminator, 1);
  }

 private:
  void PutByte(std::uint8_t Byte) {
    FPacket[FPacketLength++] = Byte;
    if (FPacketLength == PacketSize) FlushPacket();
  }
  void FlushPacket() {
    // An empty packet would write a zero length, which ends the image data.
    if (FPacketLength == 0) return;
    const auto Length = static_cast<std::uint8_t>(FPacketLength);
    FStream.WriteBuffer(&Length, 1);
    FStream.WriteBuffer(FPacket, FPacketLength);
    FPacketLength = 0;
  }

  TStream& FStream;
  // The declaration order matters: the constructor derives FWidth from FInitialWidth, and FLimit
  // from FWidth.
  const std::int32_t FInitialWidth;
  const std::int32_t FClear;
  std::int32_t FWidth;
  std::int32_t FLimit;
  std::uint32_t FBits = 0;
  std::int32_t FBitCount = 0;
  std::uint8_t FPacket[PacketSize]{};
  std::int32_t FPacketLength = 0;
};

// The rows in the order they are stored: top to bottom, or by the four
// interlace passes.
std::int32_t StoredRow(std::int32_t Index, std::int32_t Height, bool Interlaced) {
  if (!Interlaced) return Index;
  static constexpr std::int32_t PassStart[4] = {0, 4, 2, 1};
  static constexpr std::int32_t PassStep[4] = {8, 8, 4, 2};
  for (std::int32_t Pass = 0; Pass < 4; ++Pass) {
    // The rows of this pass, rounded up. A Height of 10 gives 2, 1, 2 and 5 rows; Index 4 drops to
    // 2, then to 1, and lands in the third pass on row 2 + 1 x 4 = 6.
    const std::int32_t Rows =
        PassStart[Pass] < Height ? (Height - PassStart[Pass] + PassStep[Pass] - 1) / PassStep[Pass] : 0;
    if (Index < Rows) return PassStart[Pass] + Index * PassStep[Pass];
    Index -= Rows;
  }
  return 0;
}

}  // namespace

void EncodeGifLzw(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced, const std::uint8_t* Pixels,
                  std::int32_t BitsPerPixel) {
  const std::int32_t Bits = std::clamp(BitsPerPixel, 2, 8);
  const auto MinCodeSize = static_cast<std::uint8_t>(Bits);
  Stream.WriteBuffer(&MinCodeSize, 1);
  TGifCodeWriter Writer(Stream, Bits);
  const std::int32_t Clear = Writer.Clear();
  // Indexes beyond the code size would read as control codes; they keep
  // their low bits.
  const auto PixelMask = static_cast<std::uint8_t>(Clear - 1);
  auto Table = std::make_unique<TLzwHashTable>();
  std::int32_t NextFree = Clear + 2;
  Writer.Put(Clear, NextFree, true);
  std::int32_t Prefix = -1;
  for (std::int32_t RowIndex = 0; RowIndex < Height; ++RowIndex) {
    const std::uint8_t* Row =
        Pixels + static_cast<std::size_t>(StoredRow(RowIndex, Height, Interlaced)) * static_cast<std::size_t>(Width);
    for (std::int32_t X = 0; X < Width; ++X) {
      const std::uint8_t Pixel = Row[X] & PixelMask;
      if (Prefix < 0) {
        Prefix = Pixel;
        continue;
      }
      std::int32_t Slot = 0;
      const std::int32_t Found = Table->Find(Prefix, Pixel, Slot);
      if (Found >= 0) {
        Prefix = Found;
        continue;
      }
      // Put comes before Insert and is given the code about to be assigned; the writer's width
      // changes depend on that order.
      Writer.Put(Prefix, NextFree, false);
      if (NextFree < LzwCodeCount) {
        Table->Insert(Slot, Prefix, Pixel, NextFree++);
      } else {
        // With the table full, nothing is inserted: it is emptied, the clear code tells the
        // decoder so, and a new string starts at the current pixel.
        Table->Clear();
        NextFree = Clear + 2;
        Writer.Put(Clear, NextFree, true);
      }
      Prefix = Pixel;
    }
  }
  // Without any pixels Prefix is still -1, and just the clear and end codes are written.
  if (Prefix >= 0) Writer.Put(Prefix, NextFree, false);
  Writer.Put(Writer.End(), NextFree, false);
  Writer.Finish();
}
