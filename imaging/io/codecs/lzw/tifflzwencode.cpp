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

  // Appends Code, Width bits, after the Pending bits held in Bits (fewer
  // than 8): the whole bytes go to the piece at Length, the rest stays. The
  // bits are stored eight bytes at a time, whole or not, without a branch on
  // how many are whole; the bytes past Length are written again later.
  void PutCode(std::int32_t Code, std::int32_t CodeWidth, std::uint64_t& Held, std::int32_t& Pending,
               std::int32_t& Length) {
    Held = (Held << CodeWidth) | static_cast<std::uint32_t>(Code);
    Pending += CodeWidth;
    const std::uint64_t Aligned = Held << (64 - Pending);
    std::uint8_t* To = Piece + Length;
    for (std::int32_t Index = 0; Index < 8; ++Index) To[Index] = static_cast<std::uint8_t>(Aligned >> (56 - 8 * Index));
    Length += Pending >> 3;
    Pending &= 7;
    if (Length >= PieceSize) {
      Stream->WriteBuffer(Piece, Length);
      Length = 0;
    }
  }

  void Put(std::int32_t Code) { PutCode(Code, Width, Bits, BitCount, PieceLength); }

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
    const auto Put = [&](std::int32_t Code) { PutCode(Code, CodeWidth, CodeBits, Pending, Length); };
    while (At != End) {
      const std::uint8_t Byte = *At++;
      std::int32_t Slot = 0;
      const std::int32_t Found = Table.Find(Matched, Byte, Slot);
      if (Found >= 0) {
        Matched = Found;
        continue;
      }
      Put(Matched);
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
        Put(TiffLzwClearCode);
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
    // The last bits padded with zeros.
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
  // The bits not yet in the piece are the low BitCount bits (fewer than 8).
  std::uint64_t Bits = 0;
  std::int32_t BitCount = 0;
  // Room for the eight bytes stored after the piece's last whole byte.
  std::uint8_t Piece[PieceSize + 8]{};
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
