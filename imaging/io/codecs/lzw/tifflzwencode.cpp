// Rows of a TIFF strip to LZW codes, one continuous code stream a strip.
#include <memory>

#include "lzwcoders.h"
#include "lzwcodes.h"
#include "lzwhash.h"
#include "stream.h"

namespace {

constexpr std::int32_t InitialWidth = 9;
// The table is emptied before it reaches the codes where the decoder's width
// would run one ahead of 12 bits.
constexpr std::int32_t LastFree = 4093;
constexpr std::int32_t PieceSize = 254;

}  // namespace

struct TTiffLzwEncoderState {
  // Codes are packed most significant bit first.
  void Put(std::int32_t Code, bool ClearPending) {
    Bits = (Bits << Width) | static_cast<std::uint32_t>(Code);
    BitCount += Width;
    while (BitCount >= 8) {
      PutByte(static_cast<std::uint8_t>(Bits >> (BitCount - 8)));
      BitCount -= 8;
    }
    Bits &= (1u << BitCount) - 1;
    // The width grows one code early, as TIFF decoders expect.
    if (ClearPending) {
      Width = InitialWidth;
      Limit = (1 << Width) - 1;
    } else if (NextFree > Limit - 1) {
      ++Width;
      Limit = Width == LzwMaxCodeWidth ? 4095 : (1 << Width) - 1;
    }
  }

  void Compress(const std::uint8_t* Row, std::int32_t Count) {
    for (std::int32_t Index = 0; Index < Count; ++Index) {
      const std::uint8_t Byte = Row[Index];
      if (Prefix < 0) {
        Prefix = Byte;
        continue;
      }
      std::int32_t Slot = 0;
      const std::int32_t Found = Table.Find(Prefix, Byte, Slot);
      if (Found >= 0) {
        Prefix = Found;
        continue;
      }
      Put(Prefix, false);
      if (NextFree <= LastFree) {
        Table.Insert(Slot, Prefix, Byte, NextFree++);
      } else {
        Table.Clear();
        NextFree = TiffLzwFirstFree;
        Put(TiffLzwClearCode, true);
      }
      Prefix = Byte;
    }
  }

  void Finish() {
    if (Prefix >= 0) Put(Prefix, false);
    Put(TiffLzwEndCode, false);
    if (BitCount > 0) PutByte(static_cast<std::uint8_t>(Bits << (8 - BitCount)));
    FlushPiece();
  }

  void PutByte(std::uint8_t Byte) {
    Piece[PieceLength++] = Byte;
    if (PieceLength == PieceSize) FlushPiece();
  }
  void FlushPiece() {
    if (PieceLength > 0) Stream->WriteBuffer(Piece, PieceLength);
    PieceLength = 0;
  }

  // The stream of the latest call.
  TStream* Stream = nullptr;
  TLzwHashTable Table;
  std::int32_t Prefix = -1;
  std::int32_t Width = InitialWidth;
  std::int32_t Limit = (1 << InitialWidth) - 1;
  std::int32_t NextFree = TiffLzwFirstFree;
  std::uint32_t Bits = 0;
  std::int32_t BitCount = 0;
  std::uint8_t Piece[PieceSize]{};
  std::int32_t PieceLength = 0;
};

void EncodeTiffLzw(const std::uint8_t* Row, std::int32_t ByteCount, TStream& Stream, TTiffLzwEncoderState*& State) {
  if (Row == nullptr) {
    if (State == nullptr) return;
    std::unique_ptr<TTiffLzwEncoderState> Ending(State);
    State = nullptr;
    Ending->Stream = &Stream;
    Ending->Finish();
    return;
  }
  if (State == nullptr) {
    State = new TTiffLzwEncoderState;
    State->Stream = &Stream;
    State->Put(TiffLzwClearCode, true);
  }
  State->Stream = &Stream;
  State->Compress(Row, ByteCount);
}
