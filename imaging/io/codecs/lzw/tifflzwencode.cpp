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
  // Where the coding stands: the string being matched, the table's next code
  // and the width of codes, and the bits and bytes not yet written.
  struct TCursor {
    std::int32_t Prefix = -1;
    std::int32_t NextFree = TiffLzwFirstFree;
    std::int32_t Width = InitialWidth;
    // Width grows when NextFree reaches Limit.
    std::int32_t Limit = LimitOf(InitialWidth);
    // The bits not yet in the piece are the low BitCount bits (fewer than 8).
    std::uint64_t Bits = 0;
    std::int32_t BitCount = 0;
    std::int32_t PieceLength = 0;
  };

  static constexpr std::int32_t LimitOf(std::int32_t CodeWidth) {
    return CodeWidth == LzwMaxCodeWidth ? 4095 : (1 << CodeWidth) - 1;
  }

  // Appends Code at the cursor's width after its pending bits: the whole
  // bytes go to the piece, the rest stays. The bits are stored eight bytes
  // at a time, whole or not, without a branch on how many are whole; the
  // bytes past the piece's length are written again later.
  void Put(std::int32_t Code, TCursor& At) {
    At.Bits = (At.Bits << At.Width) | static_cast<std::uint32_t>(Code);
    At.BitCount += At.Width;
    const std::uint64_t Aligned = At.Bits << (64 - At.BitCount);
    std::uint8_t* To = Piece + At.PieceLength;
    for (std::int32_t Index = 0; Index < 8; ++Index) To[Index] = static_cast<std::uint8_t>(Aligned >> (56 - 8 * Index));
    At.PieceLength += At.BitCount >> 3;
    At.BitCount &= 7;
    if (At.PieceLength >= PieceSize) {
      Stream->WriteBuffer(Piece, At.PieceLength);
      At.PieceLength = 0;
    }
  }

  // The width grows one code early, as TIFF decoders expect.
  static void GrowWidth(TCursor& At) {
    if (At.NextFree >= At.Limit) {
      ++At.Width;
      At.Limit = LimitOf(At.Width);
    }
  }

  void PutClear(TCursor& At) {
    Put(TiffLzwClearCode, At);
    At.Width = InitialWidth;
    At.Limit = LimitOf(At.Width);
  }

  // The cursor lives in a local copy on the way, where the bytes written
  // cannot be taken to change it.
  void Compress(const std::uint8_t* Row, std::int32_t Count) {
    const std::uint8_t* Next = Row;
    const std::uint8_t* const End = Row + Count;
    if (Next == End) return;
    TCursor Coding = Cursor;
    std::int32_t Matched = Coding.Prefix >= 0 ? Coding.Prefix : *Next++;
    while (Next != End) {
      const std::uint8_t Byte = *Next++;
      std::int32_t Slot = 0;
      const std::int32_t Found = Table.Find(Matched, Byte, Slot);
      if (Found >= 0) {
        Matched = Found;
        continue;
      }
      Put(Matched, Coding);
      GrowWidth(Coding);
      if (Coding.NextFree <= LastFree) {
        Table.Insert(Slot, Matched, Byte, Coding.NextFree++);
      } else {
        Table.Clear();
        Coding.NextFree = TiffLzwFirstFree;
        PutClear(Coding);
      }
      Matched = Byte;
    }
    Coding.Prefix = Matched;
    Cursor = Coding;
  }

  void Finish() {
    if (Cursor.Prefix >= 0) {
      Put(Cursor.Prefix, Cursor);
      GrowWidth(Cursor);
    }
    Put(TiffLzwEndCode, Cursor);
    // The last bits padded with zeros.
    if (Cursor.BitCount > 0)
      Piece[Cursor.PieceLength++] = static_cast<std::uint8_t>(Cursor.Bits << (8 - Cursor.BitCount));
    if (Cursor.PieceLength > 0) Stream->WriteBuffer(Piece, Cursor.PieceLength);
    Cursor.PieceLength = 0;
  }

  // The stream of the latest call.
  TStream* Stream = nullptr;
  TLzwHashTable Table;
  TCursor Cursor;
  // Room for the eight bytes stored after the piece's last whole byte.
  std::uint8_t Piece[PieceSize + 8]{};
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
    State->PutClear(State->Cursor);
  }
  State->Stream = &Stream;
  State->Compress(Row, ByteCount);
}
