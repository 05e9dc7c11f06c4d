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
// Coded bytes gather here and go to the stream in pieces of this size.
constexpr std::int32_t PieceSize = 16384;

}  // namespace

struct TTiffLzwEncoderState {
  static std::int32_t LimitOf(std::int32_t CodeWidth) {
    return CodeWidth == LzwMaxCodeWidth ? 4095 : (1 << CodeWidth) - 1;
  }

  // Appends 32 bits of codes to the piece, the first most significant.
  void StoreGroup(std::uint32_t Group, std::int32_t& Length) {
    std::uint8_t* To = Piece + Length;
    To[0] = static_cast<std::uint8_t>(Group >> 24);
    To[1] = static_cast<std::uint8_t>(Group >> 16);
    To[2] = static_cast<std::uint8_t>(Group >> 8);
    To[3] = static_cast<std::uint8_t>(Group);
    Length += 4;
    if (Length == PieceSize) {
      Stream->WriteBuffer(Piece, Length);
      Length = 0;
    }
  }

  // Codes are packed most significant bit first; whole 32-bit groups of them
  // go to the piece as soon as they are complete.
  void Put(std::int32_t Code) {
    Bits = (Bits << Width) | static_cast<std::uint32_t>(Code);
    BitCount += Width;
    if (BitCount >= 32) {
      BitCount -= 32;
      StoreGroup(static_cast<std::uint32_t>(Bits >> BitCount), PieceLength);
    }
  }

  void PutClear() {
    Put(TiffLzwClearCode);
    Width = InitialWidth;
    Limit = LimitOf(Width);
  }

  // The state lives in locals on the way, where the bytes written cannot be
  // taken to change it, and goes back to the members at the end.
  void Compress(const std::uint8_t* Row, std::int32_t Count) {
    const std::uint8_t* At = Row;
    const std::uint8_t* const End = Row + Count;
    if (At == End) return;
    std::int32_t Matched = Prefix >= 0 ? Prefix : *At++;
    std::uint64_t CodeBits = Bits;
    std::int32_t Pending = BitCount;
    std::int32_t CodeWidth = Width;
    std::int32_t WidthLimit = Limit;
    std::int32_t Free = NextFree;
    std::int32_t Length = PieceLength;
    const auto PutCode = [&](std::int32_t Code) {
      CodeBits = (CodeBits << CodeWidth) | static_cast<std::uint32_t>(Code);
      Pending += CodeWidth;
      if (Pending >= 32) {
        Pending -= 32;
        StoreGroup(static_cast<std::uint32_t>(CodeBits >> Pending), Length);
      }
    };
    while (At != End) {
      const std::uint8_t Byte = *At++;
      std::int32_t Slot = 0;
      const std::int32_t Found = Table.Find(Matched, Byte, Slot);
      if (Found >= 0) {
        Matched = Found;
        continue;
      }
      PutCode(Matched);
      // The width grows one code early, as TIFF decoders expect.
      if (Free >= WidthLimit) {
        ++CodeWidth;
        WidthLimit = LimitOf(CodeWidth);
      }
      if (Free <= LastFree) {
        Table.Insert(Slot, Matched, Byte, Free++);
      } else {
        Table.Clear();
        Free = TiffLzwFirstFree;
        PutCode(TiffLzwClearCode);
        CodeWidth = InitialWidth;
        WidthLimit = LimitOf(CodeWidth);
      }
      Matched = Byte;
    }
    Prefix = Matched;
    Bits = CodeBits;
    BitCount = Pending;
    Width = CodeWidth;
    Limit = WidthLimit;
    NextFree = Free;
    PieceLength = Length;
  }

  void Finish() {
    if (Prefix >= 0) {
      Put(Prefix);
      if (NextFree >= Limit) ++Width;
    }
    Put(TiffLzwEndCode);
    // The whole bytes still held, then the last bits padded with zeros.
    while (BitCount >= 8) {
      BitCount -= 8;
      Piece[PieceLength++] = static_cast<std::uint8_t>(Bits >> BitCount);
    }
    if (BitCount > 0) Piece[PieceLength++] = static_cast<std::uint8_t>(Bits << (8 - BitCount));
    FlushPiece();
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
  // The bits not yet in the piece are the low BitCount bits (fewer than 32).
  std::uint64_t Bits = 0;
  std::int32_t BitCount = 0;
  // Room for the 3 whole bytes and a padded one that Finish adds.
  std::uint8_t Piece[PieceSize + 4]{};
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
    State->PutClear();
  }
  State->Stream = &Stream;
  State->Compress(Row, ByteCount);
}
