/*
 * Exercises three row-level bit helpers: copying a run of bits between unrelated bit offsets,
 * inverting a whole one-bit bitmap, and expanding one-bit pixels to 24-bit ones. Bit 0 is the most
 * significant bit of a byte throughout, both in RowBit and in the masks. The copy is tried on
 * hand-worked runs first and then against a slow bit-by-bit model.
 */
#include "iebitcopy.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "iebitmap.h"

namespace {

bool RowBit(const std::vector<std::uint8_t>& Row, int K) { return (Row[K / 8] >> (7 - K % 8)) & 1; }

TEST(CopyBits, FiveBitsFromBitThreeToBitSix) {
  std::vector<std::uint8_t> Dest = {0x00, 0x00, 0x00};
  const std::vector<std::uint8_t> Source = {0xFF, 0xFF};
  // The numbers are destination bit, source bit, count and readable source bytes, so bits 6 to 10
  // are written across a byte boundary.
  CopyBits(Dest.data(), Source.data(), 6, 3, 5, 2);
  EXPECT_EQ(Dest[0], 0x03);  // bits 6 and 7
  EXPECT_EQ(Dest[1], 0xE0);  // bits 0..2 of the next byte
  EXPECT_EQ(Dest[2], 0x00);
}

TEST(CopyBits, EmptyRunsAndNegativePositionsDoNothing) {
  std::vector<std::uint8_t> Dest = {0x5A};
  const std::vector<std::uint8_t> Source = {0xFF};
  for (auto [D, S, N] : {std::tuple{0, 0, 0}, std::tuple{-1, 0, 3}, std::tuple{0, -1, 3}}) {
    CopyBits(Dest.data(), Source.data(), D, S, N, 1);
    EXPECT_EQ(Dest[0], 0x5A);
  }
}

// Against a bit-by-bit copy on random rows, runs and offsets.
TEST(CopyBits, MatchesABitByBitCopy) {
  // The fixed seed repeats the same trials in each run.
  std::mt19937 Random(7);
  for (int Trial = 0; Trial < 2000; ++Trial) {
    std::vector<std::uint8_t> Source(16), Dest(16);
    for (auto& B : Source) B = static_cast<std::uint8_t>(Random());
    for (auto& B : Dest) B = static_cast<std::uint8_t>(Random());
    const int SourceBit = static_cast<int>(Random() % 40), DestBit = static_cast<int>(Random() % 40);
    // The longest run ends at bit 39 + 79 = 118, inside the 128 bits of both rows.
    const int Count = 1 + static_cast<int>(Random() % 80);
    // Counted from the byte that holds the first source bit: bit 39 leaves 16 - 4 = 12 bytes.
    const int Readable = 16 - SourceBit / 8;
    std::vector<std::uint8_t> Expected = Dest;
    for (int K = 0; K < Count; ++K) {
      const int S = SourceBit + K, D = DestBit + K;
      const bool Value = S / 8 < 16 && RowBit(Source, S);
      Expected[D / 8] = static_cast<std::uint8_t>((Expected[D / 8] & ~(0x80 >> D % 8)) | (Value ? 0x80 >> D % 8 : 0));
    }
    CopyBits(Dest.data(), Source.data(), DestBit, SourceBit, Count, Readable);
    ASSERT_EQ(Dest, Expected) << SourceBit << " " << DestBit << " " << Count;
  }
}

TEST(InvertBitmapData, InvertsEveryRowPaddingIncluded) {
  TIEBitmap Bitmap(10, 3, ie1g);
  Bitmap.FillAll(0);
  Bitmap.GetRow(1)[0] = 0xF0;
  InvertBitmapData(Bitmap);
  for (std::int32_t Row = 0; Row < 3; ++Row)
    for (std::int32_t I = 0; I < Bitmap.GetRowLength(); ++I)
      EXPECT_EQ(Bitmap.GetRow(Row)[I], Row == 1 && I == 0 ? 0x0F : 0xFF) << Row << " " << I;
}

TEST(ExpandBitRow24, FullBytesAndTheLastPartialByte) {
  // 11 pixels: 1010 0000 then 110 (the rest of the second byte is never written).
  const std::vector<std::uint8_t> Source = {0xA0, 0xDF};
  // The three spare bytes hold 0x55, neither 0 nor 255, so a write past pixel 10 shows.
  std::vector<std::uint8_t> Dest(11 * 3 + 3, 0x55);
  ExpandBitRow24(Source.data(), Dest.data(), 11);
  const int Expected[11] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0};
  for (int X = 0; X < 11; ++X)
    for (int C = 0; C < 3; ++C) EXPECT_EQ(Dest[X * 3 + C], Expected[X] ? 255 : 0) << X;
  EXPECT_EQ(Dest[33], 0x55);
  EXPECT_EQ(IEBitExpandTable[0x80][0], 255);
  EXPECT_EQ(IEBitExpandTable[0x80][3], 0);
}

}  // namespace
