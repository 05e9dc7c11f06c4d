// Sensor words that the camera scrambled: the bit masks of Phase One backs
// and the key stream of the Sony DSC-F828.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "ieraw_packed.h"
#include "ieraw_packedrows.h"

// Takes the two keys relative to the position on entry, so the caller must leave the stream there;
// the sample rows are then found from DataOffset instead.
void phase_one_masked_load_raw(TCameraRawContext& Context) {
  Context.SeekTo(Context.Position() + 8);
  const std::uint32_t HeaderLength = Context.Get4();
  Context.SeekTo(Context.Position() + HeaderLength + 296);
  const std::uint16_t FirstKey = Context.Get2();
  const std::uint16_t SecondKey = Context.Get2();
  // Steps over the 12 bytes before the rows and the TopMargin rows above the picture. This has to
  // come before AllocateRowBuffer, which tests the data from the current position.
  Context.SeekTo(Context.DataOffset + 12 + std::int64_t{Context.TopMargin} * Context.RawWidth * 2);
  std::vector<std::uint8_t> Bytes =
      AllocateRowBuffer(Context, std::int64_t{Context.RawWidth} * 2, "phase_one_masked_load_raw");
  if (Bytes.empty()) return;
  const std::size_t Words = Bytes.size() / 2;
  std::vector<std::uint16_t> Values(Words);
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    if (!BeginDecodeRow(Context, Row, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    // The whole stored row is converted, margins included, because pairs are counted from the
    // first stored word. With an odd LeftMargin the first picture column is the second word of a
    // pair.
    for (std::size_t Word = 0; Word < Words; ++Word) Values[Word] = GetBE16(&Bytes[Word * 2]);
    // The odd bits of each pair's words trade places after the keys are
    // taken off; a last word without a partner stays as stored.
    for (std::size_t Word = 0; Word + 1 < Words; Word += 2) {
      // Both words are unmasked before either is written back, since each result needs bits of
      // both. A = 0x000F with B = 0 gives 0x0005 and 0x000A.
      const std::uint16_t A = Values[Word] ^ FirstKey;
      const std::uint16_t B = Values[Word + 1] ^ SecondKey;
      Values[Word] = static_cast<std::uint16_t>((B & 0xAAAA) | (A & 0x5555));
      Values[Word + 1] = static_cast<std::uint16_t>((A & 0xAAAA) | (B & 0x5555));
    }
    for (std::int32_t Column = 0; Column < Context.Width; ++Column) {
      const std::int64_t Word = std::int64_t{Column} + Context.LeftMargin;
      // A margin that moves a column outside the stored row leaves that sample unwritten.
      if (Word < 0 || Word >= static_cast<std::int64_t>(Words)) continue;
      Context.StoreSample(Row, Column, Values[static_cast<std::size_t>(Word)]);
    }
  }
}

// Descrambles Count big-endian 32-bit words (Count * 4 bytes) in place. Start builds a new pad
// from Key; without it Key is ignored and the stream goes on from SonyPad and SonyPadPosition, so
// calls must follow the order of the data.
void sony_f828_decrypt(TCameraRawContext& Context, std::uint8_t* Data, std::size_t Count, bool Start,
                       std::uint32_t Key) {
  std::array<std::uint32_t, 128>& Pad = Context.SonyPad;
  if (Start) {
    for (std::size_t P = 0; P < 4; ++P) {
      // Unsigned arithmetic wraps at 32 bits, which the generator relies on. A Key of 0 gives 1,
      // then 48828126.
      Key = Key * 48828125u + 1;
      Pad[P] = Key;
    }
    Pad[3] = Pad[3] << 1 | (Pad[0] ^ Pad[2]) >> 31;
    for (std::size_t P = 4; P < 127; ++P) {
      // Shifts bind tighter than the bar: the upper 31 bits come from entries P-4 and P-2, the
      // lowest from the top bit of P-3 and P-1. Entry 127 is left to the first step of the loop
      // below, which makes it from entries 0 and 64.
      Pad[P] = (Pad[P - 4] ^ Pad[P - 2]) << 1 | (Pad[P - 3] ^ Pad[P - 1]) >> 31;
    }
    Context.SonyPadPosition = 127;
  }
  for (std::size_t Word = 0; Word < Count; ++Word, ++Context.SonyPadPosition) {
    const std::uint32_t P = Context.SonyPadPosition;
    // The pad is a ring of 128 words: each step replaces the oldest entry, and the new value is
    // the key for this data word.
    Pad[P & 127] = Pad[(P + 1) & 127] ^ Pad[(P + 65) & 127];
    std::uint8_t* Bytes = Data + Word * 4;
    const std::uint32_t Value = GetBE32(Bytes) ^ Pad[P & 127];
    Bytes[0] = static_cast<std::uint8_t>(Value >> 24);
    Bytes[1] = static_cast<std::uint8_t>(Value >> 16);
    Bytes[2] = static_cast<std::uint8_t>(Value >> 8);
    Bytes[3] = static_cast<std::uint8_t>(Value);
  }
}

// Works through a chain of keys: an index byte locates the file key, that key opens a 40-byte
// head, and the head holds the key of the rows. Stored columns outside the picture are averaged
// into the black level.
void sony_f828_load_raw(TCameraRawContext& Context) {
  constexpr std::int64_t KeyIndexAt = 200896;
  constexpr std::int64_t HeadAt = 164600;
  constexpr std::int64_t DataAt = 862144;
  constexpr std::int32_t StoredColumns = 3343;
  Context.SeekTo(KeyIndexAt);
  const std::uint8_t KeyIndex = Context.Record.ReadUInt8();
  // The -1 takes back the index byte just read, so the offset counts from that byte itself: index
  // 3 leads to 200896 + 12 = 200908.
  Context.SeekTo(Context.Position() + 4 * std::int64_t{KeyIndex} - 1);
  Context.Order = RawOrderMM;
  const std::uint32_t FileKey = Context.Get4();
  // The key of the data rows lies in a scrambled block of its own.
  std::uint8_t Head[40];
  Context.SeekTo(HeadAt);
  Context.Record.ReadAvailable(Head, sizeof(Head));
  sony_f828_decrypt(Context, Head, sizeof(Head) / 4, true, FileKey);
  // The key is stored lowest byte first: bytes 22 to 25 holding 01 02 03 04 give 0x04030201.
  const std::uint32_t DataKey =
      std::uint32_t{Head[25]} << 24 | std::uint32_t{Head[24]} << 16 | std::uint32_t{Head[23]} << 8 | Head[22];
  Context.SeekTo(DataAt);
  // Rows are descrambled as whole 32-bit words.
  const std::int64_t RowWords = Context.RawWidth / 2;
  std::vector<std::uint8_t> Bytes = AllocateRowBuffer(Context, RowWords * 4, "sony_f828_load_raw");
  if (Bytes.empty()) return;
  const std::int32_t Columns = static_cast<std::int32_t>(std::min<std::int64_t>(StoredColumns, RowWords * 2));
  std::uint64_t MaskedSum = 0;
  for (std::int32_t Row = 0; Row < Context.Height; ++Row) {
    if (!BeginDecodeRow(Context, Row, Context.Height) || !ReadWholeRow(Context, Bytes.data(), Bytes.size())) break;
    // One key stream runs through all the rows.
    sony_f828_decrypt(Context, Bytes.data(), static_cast<std::size_t>(RowWords), Row == 0, DataKey);
    for (std::int32_t Stored = 0; Stored < Columns; ++Stored) {
      const std::uint16_t Value = GetBE16(&Bytes[static_cast<std::size_t>(Stored) * 2]);
      // Columns left of the margin come out negative and, like those past Width, count as masked.
      const std::int64_t Column = std::int64_t{Stored} - Context.LeftMargin;
      if (Column >= 0 && Column < Context.Width) {
        Context.StoreSample(Row, static_cast<std::int32_t>(Column), Value);
      } else {
        MaskedSum += Value;
      }
    }
  }
  SetMaskedBlackLevel(Context, MaskedSum, std::int64_t{StoredColumns} - Context.Width, Context.Height);
}
