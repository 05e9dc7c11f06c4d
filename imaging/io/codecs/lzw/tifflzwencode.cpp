// Rows of a TIFF strip to LZW codes, one continuous code stream a strip.
#include <array>
#include <memory>

#include "lzwcoders.h"
#include "lzwcodes.h"
#include "lzwhash.h"
#include "lzwpairtable.h"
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
    // The bits not yet in the piece are the low BitCount bits (fewer than 8):
    // with a code of at most 12 bits they fit one 32-bit register, also on
    // i686.
    std::uint32_t Bits = 0;
    std::int32_t BitCount = 0;
    std::int32_t PieceLength = 0;
    // Whether a string whose probe in the hash table starts at its slot 0
    // was added since the last clear, and whether the hash table is in use.
    bool FirstSlotTaken = false;
    bool Exact = false;
  };

  static constexpr std::int32_t LimitOf(std::int32_t CodeWidth) {
    return CodeWidth == LzwMaxCodeWidth ? 4095 : (1 << CodeWidth) - 1;
  }

  // Appends Code at the cursor's width after its pending bits: the whole
  // bytes go to the piece, the rest stays. The bits are stored four bytes
  // at a time, whole or not, without a branch on how many are whole; the
  // bytes past the piece's length are written again later.
  void Put(std::int32_t Code, TCursor& At) {
    At.Bits = (At.Bits << At.Width) | static_cast<std::uint32_t>(Code);
    At.BitCount += At.Width;
    const std::uint32_t Aligned = At.Bits << (32 - At.BitCount);
    std::uint8_t* To = Piece + At.PieceLength;
    for (std::int32_t Index = 0; Index < 4; ++Index) To[Index] = static_cast<std::uint8_t>(Aligned >> (24 - 8 * Index));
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

  // Codes Row through the table in use, which may change on the way.
  void Compress(const std::uint8_t* Row, std::int32_t Count) {
    const std::uint8_t* Next = Row;
    const std::uint8_t* const End = Row + Count;
    if (Next == End) return;
    if (Cursor.Prefix < 0) Cursor.Prefix = *Next++;
    while (Next != End) Next = Cursor.Exact ? CompressThrough<true>(Next, End) : CompressThrough<false>(Next, End);
  }

  // Codes bytes through the hash table (Exact) or the pair table until End
  // or until the table in use changes; answers where it stopped. The cursor
  // lives in a local copy on the way, where the bytes written cannot be
  // taken to change it.
  template <bool Exact>
  const std::uint8_t* CompressThrough(const std::uint8_t* Next, const std::uint8_t* End) {
    TCursor Coding = Cursor;
    std::int32_t Matched = Coding.Prefix;
    while (Next != End) {
      const std::uint8_t Byte = *Next++;
      std::int32_t Slot = 0;
      const std::int32_t Found = Exact ? Hash.Find(Matched, Byte, Slot) : Pairs.Find(Matched, Byte, Slot);
      if (Found >= 0) {
        Matched = Found;
        continue;
      }
      Put(Matched, Coding);
      GrowWidth(Coding);
      const bool Changed = Add<Exact>(Matched, Byte, Slot, Coding);
      Matched = Byte;
      if (Changed) break;
    }
    Coding.Prefix = Matched;
    Cursor = Coding;
    return Next;
  }

  // Adds Prefix followed by Byte at the Slot that the table in use found for
  // it, or starts again when the table is full; answers whether the table in
  // use changed. The string of two zero bytes, once another string took the
  // hash table's slot 0, goes to the hash table, which is then in use.
  template <bool Exact>
  bool Add(std::int32_t Prefix, std::uint8_t Byte, std::int32_t Slot, TCursor& At) {
    if (At.NextFree > LastFree) {
      Restart(At);
      return Exact;
    }
    if constexpr (Exact) {
      Hash.Insert(Slot, Prefix, Byte, At.NextFree++);
      return false;
    }
    if ((Prefix | Byte) == 0 && At.FirstSlotTaken) {
      TakeOverExactly(At);
      return true;
    }
    At.FirstSlotTaken |= TLzwHashTable::FirstSlot(Prefix, Byte) == 0;
    Pairs.Insert(Slot, Prefix, Byte, At.NextFree++);
    return false;
  }

  // The table is full: a clear code, and the pair table starts again, in use.
  void Restart(TCursor& At) {
    Pairs.Clear();
    At.NextFree = TiffLzwFirstFree;
    At.FirstSlotTaken = false;
    At.Exact = false;
    PutClear(At);
  }

  // Fills the hash table with the pair table's strings as they were added,
  // which puts each where the hash table itself would have, adds the string
  // of two zero bytes and goes on in the hash table until the next clear.
  void TakeOverExactly(TCursor& At) {
    std::array<std::uint32_t, LzwCodeCount> Keys{};
    Pairs.ForEach([&Keys](std::int32_t Prefix, std::uint8_t Byte, std::int32_t Code) {
      Keys[static_cast<std::size_t>(Code)] = (static_cast<std::uint32_t>(Prefix) << 8) | Byte;
    });
    Hash.Clear();
    for (std::int32_t Code = TiffLzwFirstFree; Code <= At.NextFree; ++Code) {
      const bool Zeros = Code == At.NextFree;
      const std::uint32_t Key = Zeros ? 0 : Keys[static_cast<std::size_t>(Code)];
      const auto Prefix = static_cast<std::int32_t>(Key >> 8);
      const auto Byte = static_cast<std::uint8_t>(Key);
      std::int32_t Slot = 0;
      Hash.Find(Prefix, Byte, Slot);
      Hash.Insert(Slot, Prefix, Byte, Code);
    }
    ++At.NextFree;
    At.Exact = true;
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
  // The strings since the last clear. The hash table decides which strings
  // are found, and so the codes, as strips were always coded; it finds
  // every string it holds, as the pair table does, unless the string of two
  // zero bytes lies in a probe's way: its entry, keyed 0, ends a probe as an
  // empty slot does. Its own probe starts at slot 0, where no other probe
  // passes; it lies elsewhere only when another string took slot 0 first.
  // Until then the pair table, which finds strings faster, stands in.
  TLzwPairTable Pairs;
  TLzwHashTable Hash;
  TCursor Cursor;
  // Room for the four bytes stored after the piece's last whole byte.
  std::uint8_t Piece[PieceSize + 4]{};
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
