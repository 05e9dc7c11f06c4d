#include "lzwcoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bytehash.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "memorystream.h"

namespace {

std::vector<std::uint8_t> RandomIndexes(std::size_t Count, std::int32_t Bits, std::uint32_t Seed, bool Runs) {
  std::mt19937 Random(Seed);
  std::vector<std::uint8_t> Indexes(Count);
  for (std::size_t Index = 0; Index < Count; ++Index) {
    // Runs make long strings; noise fills the table until it is cleared.
    Indexes[Index] = Runs && Index > 0 && Random() % 4 != 0 ? Indexes[Index - 1]
                                                            : static_cast<std::uint8_t>(Random() % (1u << Bits));
  }
  return Indexes;
}

// GIF codes written least significant bit first at the widths a decoder
// reads them: the width grows when the table's next code reaches 2^width.
class TGifCodes {
 public:
  explicit TGifCodes(std::int32_t MinCodeSize) : FMinCodeSize(MinCodeSize) { Reset(); }
  void Code(std::int32_t Code) {
    for (std::int32_t Bit = 0; Bit < FWidth; ++Bit) Put((Code >> Bit) & 1);
    if (Code == (1 << FMinCodeSize)) {
      Reset();
      return;
    }
    if (FFirst) {
      FFirst = false;
      return;
    }
    if (FNextFree < 4096 && ++FNextFree == (1 << FWidth) && FWidth < 12) ++FWidth;
  }
  std::int32_t NextFree() const { return FNextFree; }
  std::vector<std::uint8_t> Data() const {
    std::vector<std::uint8_t> Out{static_cast<std::uint8_t>(FMinCodeSize)};
    for (std::size_t At = 0; At < FPacked.size(); At += 255) {
      const std::size_t Length = std::min<std::size_t>(255, FPacked.size() - At);
      Out.push_back(static_cast<std::uint8_t>(Length));
      Out.insert(Out.end(), FPacked.begin() + static_cast<std::ptrdiff_t>(At),
                 FPacked.begin() + static_cast<std::ptrdiff_t>(At + Length));
    }
    Out.push_back(0);
    return Out;
  }

 private:
  void Reset() {
    FWidth = FMinCodeSize + 1;
    FNextFree = (1 << FMinCodeSize) + 2;
    FFirst = true;
  }
  void Put(std::int32_t Bit) {
    if (FBit == 0) FPacked.push_back(0);
    FPacked.back() = static_cast<std::uint8_t>(FPacked.back() | (Bit << FBit));
    FBit = (FBit + 1) % 8;
  }
  std::int32_t FMinCodeSize;
  std::int32_t FWidth = 0;
  std::int32_t FNextFree = 0;
  bool FFirst = true;
  std::vector<std::uint8_t> FPacked;
  std::int32_t FBit = 0;
};

// Decodes Data (with a byte behind it) into Width x Height bytes preset to
// 0xEE; Moved tells whether the stream left the code size byte.
std::vector<std::uint8_t> DecodeGif(std::vector<std::uint8_t> Data, std::int32_t Width, std::int32_t Height,
                                    bool Interlaced, bool& Moved, std::int64_t* End = nullptr) {
  Data.push_back(0x3B);
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  std::vector<std::uint8_t> Pixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0xEE);
  DecodeGifLzw(Stream, Height, Width, Interlaced, Pixels.data());
  Moved = Stream.Position() != 0;
  if (End != nullptr) *End = Stream.Position();
  return Pixels;
}

TEST(GifLzw, EncodedImagesDecodeToTheSameIndexesInValidSubBlocks) {
  struct TCase {
    std::int32_t Width, Height, Bits;
    bool Interlaced, Runs;
  };
  for (const TCase& Case :
       {TCase{1, 1, 1, false, false}, TCase{9, 3, 1, true, false}, TCase{17, 11, 4, true, true},
        TCase{300, 200, 8, false, false}, TCase{640, 480, 8, true, true}, TCase{513, 37, 2, false, false}}) {
    SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height) + "x" + std::to_string(Case.Bits));
    const std::vector<std::uint8_t> Indexes =
        RandomIndexes(static_cast<std::size_t>(Case.Width) * static_cast<std::size_t>(Case.Height), Case.Bits,
                      static_cast<std::uint32_t>(Case.Width), Case.Runs);
    TMemoryStream Encoded;
    EncodeGifLzw(Encoded, Case.Height, Case.Width, Case.Interlaced, Indexes.data(), Case.Bits);
    const std::vector<std::uint8_t> Data = StreamBytes(Encoded);
    ASSERT_GE(Data.size(), 3u);
    EXPECT_EQ(Data[0], std::max(Case.Bits, 2));
    // Sub-blocks of at most 254 bytes, then the terminator as the last byte.
    std::size_t At = 1;
    while (At < Data.size() && Data[At] != 0) {
      EXPECT_LE(Data[At], 254);
      At += Data[At] + 1u;
    }
    EXPECT_EQ(At, Data.size() - 1);
    bool Moved = false;
    std::int64_t End = 0;
    EXPECT_EQ(DecodeGif(Data, Case.Width, Case.Height, Case.Interlaced, Moved, &End), Indexes);
    EXPECT_EQ(End, static_cast<std::int64_t>(Data.size()));
  }
}

TEST(GifLzw, ACodeSizeOutside2To9LeavesStreamAndDestinationAlone) {
  for (const std::uint8_t Size : {std::uint8_t{1}, std::uint8_t{10}}) {
    bool Moved = true;
    const std::vector<std::uint8_t> Pixels = DecodeGif({Size, 2, 0x44, 0x01, 0}, 2, 1, false, Moved);
    EXPECT_FALSE(Moved);
    EXPECT_EQ(Pixels, std::vector<std::uint8_t>(2, 0xEE));
  }
}

TEST(GifLzw, BadCodesKeepTheRowsSoFarAndPutTheStreamBack) {
  // A code beyond the next free one.
  TGifCodes Beyond(2);
  // Two entries take the table to 8 codes and 4-bit codes; 12 is beyond it.
  for (const std::int32_t Code : {4, 1, 2, 3, 12}) Beyond.Code(Code);
  bool Moved = true;
  EXPECT_EQ(DecodeGif(Beyond.Data(), 5, 1, false, Moved), (std::vector<std::uint8_t>{1, 2, 3, 0xEE, 0xEE}));
  EXPECT_FALSE(Moved);

  // A table filled without a clear code: the next code that is not a clear
  // stops the decoding.
  TGifCodes Full(2);
  Full.Code(4);
  std::int32_t Pixels = 0;
  while (Full.NextFree() < 4096) {
    Full.Code(1);
    ++Pixels;
  }
  Full.Code(1);
  Full.Code(5);
  std::vector<std::uint8_t> Decoded = DecodeGif(Full.Data(), Pixels + 2, 1, false, Moved);
  EXPECT_FALSE(Moved);
  EXPECT_EQ(Decoded[static_cast<std::size_t>(Pixels - 1)], 1);
  EXPECT_EQ(Decoded[static_cast<std::size_t>(Pixels)], 0xEE);

  // A clear code there starts a new table.
  TGifCodes Cleared(2);
  Cleared.Code(4);
  for (std::int32_t Index = 0; Index < Pixels; ++Index) Cleared.Code(1);
  for (const std::int32_t Code : {4, 2, 5}) Cleared.Code(Code);
  Decoded = DecodeGif(Cleared.Data(), Pixels + 1, 1, false, Moved);
  EXPECT_TRUE(Moved);
  EXPECT_EQ(Decoded[static_cast<std::size_t>(Pixels)], 2);
}

TEST(GifLzw, TheFirstCodeNeedsNoClearAndOneBeyondTheRootsReadsAsZero) {
  TGifCodes Codes(2);
  for (const std::int32_t Code : {3, 1, 5}) Codes.Code(Code);
  bool Moved = false;
  EXPECT_EQ(DecodeGif(Codes.Data(), 2, 1, false, Moved), (std::vector<std::uint8_t>{3, 1}));
  TGifCodes Beyond(2);
  for (const std::int32_t Code : {4, 7, 2, 5}) Beyond.Code(Code);
  EXPECT_EQ(DecodeGif(Beyond.Data(), 2, 1, false, Moved), (std::vector<std::uint8_t>{0, 2}));
  EXPECT_TRUE(Moved);
}

// TIFF codes most significant bit first, at the widths a TIFF decoder reads
// them (one code early).
std::vector<std::uint8_t> TiffCodes(const std::vector<std::int32_t>& Codes) {
  std::vector<std::uint8_t> Out;
  std::int32_t Bit = 0, Width = 9, NextFree = 258;
  bool First = true;
  for (const std::int32_t Code : Codes) {
    for (std::int32_t Shift = Width - 1; Shift >= 0; --Shift) {
      if (Bit == 0) Out.push_back(0);
      Out.back() = static_cast<std::uint8_t>(Out.back() | (((Code >> Shift) & 1) << (7 - Bit)));
      Bit = (Bit + 1) % 8;
    }
    if (Code == 256) {
      Width = 9, NextFree = 258, First = true;
      continue;
    }
    if (First) {
      First = false;
      continue;
    }
    ++NextFree;
    if (NextFree == 511) Width = 10;
    if (NextFree == 1023) Width = 11;
    if (NextFree == 2047) Width = 12;
  }
  return Out;
}

std::vector<std::uint8_t> EncodeTiffRows(const std::vector<std::uint8_t>& Rows, std::int32_t RowLength) {
  TMemoryStream Stream;
  TTiffLzwEncoderState* State = nullptr;
  for (std::size_t At = 0; At < Rows.size(); At += static_cast<std::size_t>(RowLength)) {
    EncodeTiffLzw(Rows.data() + At, RowLength, Stream, State);
  }
  EncodeTiffLzw(nullptr, 0, Stream, State);
  EXPECT_EQ(State, nullptr);
  return StreamBytes(Stream);
}

// Every row of a strip, one call a row; empty when a call fails.
std::vector<std::uint8_t> DecodeTiffRows(const std::vector<std::uint8_t>& Strip, std::int32_t RowLength,
                                         std::int32_t Rows, std::int32_t FillOrder = 1) {
  std::vector<std::uint8_t> Out;
  TTiffLzwDecoderState* State = nullptr;
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    const std::uint8_t* Decoded = DecodeTiffLzw(Strip, RowLength, State, FillOrder);
    if (Decoded == nullptr) {
      Out.clear();
      break;
    }
    Out.insert(Out.end(), Decoded, Decoded + RowLength);
  }
  EXPECT_EQ(DecodeTiffLzw({}, 0, State, FillOrder), nullptr);
  EXPECT_EQ(State, nullptr);
  return Out;
}

TEST(TiffLzw, RowsEncodedAsOneStreamDecodeRowByRow) {
  for (const std::int32_t RowLength : {1, 7, 300, 6000}) {
    SCOPED_TRACE(RowLength);
    const std::vector<std::uint8_t> Rows = RandomIndexes(static_cast<std::size_t>(RowLength) * 40, 8,
                                                         static_cast<std::uint32_t>(RowLength), RowLength != 300);
    const std::vector<std::uint8_t> Strip = EncodeTiffRows(Rows, RowLength);
    // One clear code first.
    ASSERT_GE(Strip.size(), 2u);
    EXPECT_EQ((Strip[0] << 1) | (Strip[1] >> 7), 256);
    EXPECT_EQ(DecodeTiffRows(Strip, RowLength, 40), Rows);
  }
}

// Rows like those of a photo after horizontal differencing: mostly small
// differences around 0 (bytes near 0 and 255), now and then an edge.
std::vector<std::uint8_t> DifferencedRows(std::size_t Count, std::uint32_t Seed) {
  std::mt19937 Random(Seed);
  std::vector<std::uint8_t> Bytes(Count);
  for (std::uint8_t& Byte : Bytes) {
    const std::uint32_t Draw = Random();
    Byte = Draw % 16 == 0 ? static_cast<std::uint8_t>(Draw >> 8) : static_cast<std::uint8_t>((Draw >> 8) % 7 - 3);
  }
  return Bytes;
}

// Dark noise: mostly the bytes 0, 1, 2, 16 and 32, now and then any byte.
// Strings such as 16 then 1 take the first slot of the encoder's hash table
// before the string of two zeros, which then lies in other strings' probes.
std::vector<std::uint8_t> DarkNoise(std::size_t Count, std::uint32_t Seed) {
  std::mt19937 Random(Seed);
  std::vector<std::uint8_t> Bytes(Count);
  for (std::uint8_t& Byte : Bytes) {
    const std::uint32_t Draw = Random();
    const std::uint32_t Low = (Draw >> 12) % 3;
    Byte = static_cast<std::uint8_t>(Draw % 8 == 0 ? Draw >> 8 : (Draw >> 8) % 3 == 0 ? 16 * Low : Low);
  }
  return Bytes;
}

// The coded bytes are pinned: strips written before stay byte for byte what
// the encoder writes now. Noise fills the table until it is cleared; long
// runs make long strings; in dark noise the string of two zeros hides
// strings that a plain table would find, and they are added again.
TEST(TiffLzw, EncodedStripsStayByteForByteTheSame) {
  struct TCase {
    const char* What;
    std::vector<std::uint8_t> Rows;
    std::int32_t RowLength;
    std::size_t Size;
    std::uint64_t Hash;
  };
  const TCase Cases[] = {
      {"runs", RandomIndexes(6000 * 24, 8, 11, true), 6000, 76550, 0x2eb543c683cc1d6fULL},
      {"noise", RandomIndexes(300 * 200, 8, 12, false), 300, 82033, 0xb5f161ae59994668ULL},
      {"two-bit noise", RandomIndexes(18000 * 8, 2, 13, false), 18000, 42885, 0x46e399cb088760f1ULL},
      {"differences", DifferencedRows(18000 * 16, 14), 18000, 151880, 0x8dbfdf130c594c54ULL},
      {"zeros and noise", RandomIndexes(777 * 64, 1, 15, true), 777, 4438, 0x947de89a52e900b8ULL},
      {"dark noise", DarkNoise(1000 * 50, 1), 1000, 26970, 0x911da21ca9336d14ULL},
  };
  for (const TCase& Case : Cases) {
    const std::vector<std::uint8_t> Strip = EncodeTiffRows(Case.Rows, Case.RowLength);
    EXPECT_EQ(Strip.size(), Case.Size) << Case.What;
    EXPECT_EQ(Fnv1a(Strip), Case.Hash) << Case.What;
    EXPECT_EQ(DecodeTiffRows(Strip, Case.RowLength, static_cast<std::int32_t>(Case.Rows.size()) / Case.RowLength),
              Case.Rows)
        << Case.What;
  }
}

TEST(TiffLzw, FillOrder2ReadsEachByteBitReversed) {
  const std::vector<std::uint8_t> Rows = RandomIndexes(64 * 8, 8, 3, true);
  std::vector<std::uint8_t> Strip = EncodeTiffRows(Rows, 64);
  for (std::uint8_t& Byte : Strip) {
    std::uint8_t Reversed = 0;
    for (int Bit = 0; Bit < 8; ++Bit)
      Reversed = static_cast<std::uint8_t>(Reversed | (((Byte >> Bit) & 1) << (7 - Bit)));
    Byte = Reversed;
  }
  EXPECT_EQ(DecodeTiffRows(Strip, 64, 8, 2), Rows);
}

TEST(TiffLzw, DamagedCodesFailAndShortStripsEndInZeros) {
  // The first code after a clear must be a byte.
  EXPECT_TRUE(DecodeTiffRows(TiffCodes({256, 300, 257}), 2, 1).empty());
  // A table that runs past 4096 entries without a clear.
  std::vector<std::int32_t> Codes{256};
  for (std::int32_t Index = 0; Index < 4100; ++Index) Codes.push_back(7);
  EXPECT_TRUE(DecodeTiffRows(TiffCodes(Codes), 4100, 1).empty());
  // Codes that end without an end code: what is missing reads as zeros.
  EXPECT_EQ(DecodeTiffRows(TiffCodes({256, 5, 6}), 2, 2), (std::vector<std::uint8_t>{5, 6, 0, 0}));
  // No strip at all: the first call gives nothing to decode from.
  EXPECT_EQ(DecodeTiffRows(TiffCodes({256, 257}), 3, 1), (std::vector<std::uint8_t>{0, 0, 0}));
}

}  // namespace
