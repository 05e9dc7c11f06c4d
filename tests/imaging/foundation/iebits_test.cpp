/*
 * Checks the small arithmetic helpers for row lengths, bit and byte order, powers and depth
 * counts. The helpers are independent of each other, and the tests use tables of inputs and
 * results that concentrate on the limits of 32-bit arithmetic, on zero and on negative input. The
 * cosine ramp is the exception: it is a shared table that BuildCosineRamp has to fill before it is
 * read.
 */
#include "iebits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "exceptions.h"

namespace {

constexpr std::int32_t MaxInt = std::numeric_limits<std::int32_t>::max();

// The bits of a row are rounded up to whole alignment units and then turned into bytes. For 33
// one-bit pixels aligned to 32, (33 + 31) / 32 = 2 units, or 8 bytes. Division cuts towards zero,
// so width -100 at 8 bits gives -769 / 32 = -24 units, or -96 bytes.
TEST(Bits, CalcRowLengthPadsRowsToTheAlignment) {
  const struct {
    std::int32_t Width, Bits, Alignment;
    // 64 bits wide, because the largest cases give lengths that do not fit in 32 bits.
    std::int64_t Length;
  } Cases[] = {
      {1, 1, 32, 4},
      {33, 1, 32, 8},
      {100, 24, 32, 300},
      {3, 24, 8, 9},
      {3, 24, 32, 12},
      {5, 4, 8, 3},
      {0, 24, 32, 0},
      {7, 1, 16, 2},
      {17, 1, 16, 4},
      {1, 48, 32, 8},
      {-1, 24, 32, 0},
      {-100, 8, 32, -96},  // negative widths as the 32-bit formula gives them
      // 67108863 × 32 + 31 is the last sum that fits 32 bits; the ones below overflow them.
      {67108863, 32, 32, 268435452},
      {67108864, 32, 32, 268435456},
      {MaxInt, 32, 32, 8589934588},
      {MaxInt, 24, 32, 6442450944},
      {MaxInt, 1, 8, 268435456},
      {MaxInt, MaxInt, 32, 576460751766552580},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(CalcRowLength(C.Width, C.Bits, C.Alignment), C.Length)
        << C.Width << " x " << C.Bits << " bits, aligned to " << C.Alignment;
  }
  // An alignment of zero or less has no meaningful unit and must raise an Exception instead of
  // dividing.
  EXPECT_THROW(CalcRowLength(10, 24, 0), Exception);
  EXPECT_THROW(CalcRowLength(10, 24, -32), Exception);
}

// Rows are aligned to 32 bits. Ten pixels of pf15bit take 150 bits, which round up to five units,
// or 20 bytes; formats without a fixed depth count as 0 bits and give empty rows.
TEST(Bits, FrameworkPixelFormatsGiveTheirBitsAndRowLengths) {
  const struct {
    TPixelFormat Format;
    std::int32_t Bits;
    std::int64_t RowOf10;
  } Cases[] = {
      {pfDevice, 0, 0},  {pf1bit, 1, 4},    {pf4bit, 4, 8},    {pf8bit, 8, 12},  {pf15bit, 15, 20},
      {pf16bit, 16, 20}, {pf24bit, 24, 32}, {pf32bit, 32, 40}, {pfCustom, 0, 0},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(VclPixelFormatBits(C.Format), C.Bits) << int{C.Format};
    EXPECT_EQ(VclPixelFormatRowLength(10, C.Format), C.RowOf10) << int{C.Format};
  }
}

TEST(Bits, MaskBitWidthMeasuresTheLowestRunOfSetBits) {
  EXPECT_EQ(MaskBitWidth(0xF800), 5);
  // The five zero bits at the bottom are skipped, then the six set bits above them are counted.
  EXPECT_EQ(MaskBitWidth(0x07E0), 6);
  EXPECT_EQ(MaskBitWidth(0x001F), 5);
  EXPECT_EQ(MaskBitWidth(0), 0);
  EXPECT_EQ(MaskBitWidth(0xFFFFFFFFu), 32);
  EXPECT_EQ(MaskBitWidth(0x80000000u), 1);
  EXPECT_EQ(MaskBitWidth(0x0F0F00F0u), 4);  // only the lowest run
}

// An exact power of two gives its own exponent and anything above it the next: 256 gives 8 and 257
// gives 9. Zero has no logarithm and gives -1.
TEST(Bits, CeilLog2IsTheExponentOfTheNextPowerOfTwo) {
  const struct {
    std::uint32_t Value;
    std::int32_t Log;
  } Cases[] = {
      {0, -1},           {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {255, 8}, {256, 8}, {257, 9}, {0x80000000u, 31},
      {0xFFFFFFFFu, 32},
  };
  for (const auto& C : Cases) EXPECT_EQ(CeilLog2(C.Value), C.Log) << C.Value;
}

// The result is 2 to the low 5 bits of the depth, multiplied once per sample modulo 2^32. Depth 33
// counts as 1, so three samples give 2 * 2 * 2 = 8, while 8 bits by 4 samples is 2^32 and wraps to
// 0. With no samples, or a negative number, the result stays 1.
TEST(Bits, ColorCountForDepthWrapsAt32Bits) {
  const struct {
    std::int32_t BitsPerSample, SamplesPerPixel;
    std::uint32_t Count;
  } Cases[] = {
      {8, 3, 16777216}, {1, 1, 2},
      {4, 1, 16},       {8, 4, 0},
      {16, 1, 65536},   {16, 2, 0},
      {5, 3, 32768},    {8, 0, 1},
      {8, -1, 1},       {32, 3, 1},  // only the low 5 bits of the depth count
      {33, 3, 8},       {1, 31, 0x80000000u},
      {1, 32, 0},       {3, 65535, 0},
      {0, 65535, 1},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ColorCountForDepth(C.BitsPerSample, C.SamplesPerPixel), C.Count)
        << C.BitsPerSample << " x " << C.SamplesPerPixel;
  }
}

// Both functions change their argument in place, so each case works on a copy. For example, 0x12
// is 00010010 and reads 01001000 backwards, which is 0x48.
TEST(Bits, BitOrderIsReversedWithinAByteAndAWord) {
  const struct {
    std::uint8_t Byte, Reversed;
  } Bytes[] = {{0x01, 0x80}, {0x80, 0x01}, {0x00, 0x00}, {0xFF, 0xFF}, {0x0F, 0xF0}, {0x12, 0x48}, {0xA5, 0xA5}};
  for (const auto& C : Bytes) {
    std::uint8_t B = C.Byte;
    ReverseByteBits(B);
    EXPECT_EQ(B, C.Reversed) << int{C.Byte};
  }
  const struct {
    std::uint32_t Word, Reversed;
  } Words[] = {{1, 0x80000000u}, {0x80000000u, 1}, {0x12345678u, 0x1E6A2C48u}, {0xFFFF0000u, 0x0000FFFFu}};
  for (const auto& C : Words) {
    std::uint32_t D = C.Word;
    ReverseDWordBits(D);
    EXPECT_EQ(D, C.Reversed) << std::hex << C.Word;
  }
}

TEST(Bits, SwapsReverseBytes) {
  // Only the two low bytes change places; the upper half, 0x1234, stays as it is.
  EXPECT_EQ(SwapWord(0x12345678u), 0x12347856u);
  EXPECT_EQ(SwapWord(0x00FF), 0xFF00u);
  EXPECT_EQ(SwapDWord(0x12345678u), 0x78563412u);
  EXPECT_EQ(SwapDWord(0xFF000001u), 0x010000FFu);
}

TEST(Bits, IntegerPowersSquareAndInvert) {
  EXPECT_EQ(IEIntPower(2, -2), 0.25L);
  EXPECT_EQ(IEIntPower(2, 10), 1024.0L);
  EXPECT_EQ(IEIntPower(-3, 3), -27.0L);
  EXPECT_EQ(IEIntPower(5, 0), 1.0L);
  EXPECT_EQ(IEIntPower(0, 0), 1.0L);
  EXPECT_EQ(IEIntPower(2, 16383), std::ldexp(1.0L, 16383));
  // The smallest 32-bit integer has no positive counterpart in 32 bits, so negating the exponent
  // is the edge case here. 0.5 to that power overflows to infinity, 2 vanishes to zero, and -1
  // gives 1 because the exponent is even.
  EXPECT_EQ(IEIntPower(0.5L, std::numeric_limits<std::int32_t>::min()), HUGE_VALL);
  EXPECT_EQ(IEIntPower(2, std::numeric_limits<std::int32_t>::min()), 0.0L);
  EXPECT_EQ(IEIntPower(-1, std::numeric_limits<std::int32_t>::min()), 1.0L);
}

TEST(Bits, RealPowersTakeTheIntegralPathWhereTheyCan) {
  EXPECT_EQ(IEPower(0, 2), 0.0L);
  EXPECT_EQ(IEPower(0, 0), 1.0L);
  EXPECT_EQ(IEPower(7, 0), 1.0L);
  EXPECT_NEAR(static_cast<double>(IEPower(2, 0.5L)), std::sqrt(2.0), 1e-15);
  EXPECT_EQ(IEPower(-2, 3), -8.0L);  // integral: a negative base is fine
  EXPECT_EQ(IEPower(2, -1), 0.5L);
  // A negative base has no real result for a fractional exponent, so NaN comes back, not an
  // exception.
  EXPECT_TRUE(std::isnan(IEPower(-2, 0.5L)));
  EXPECT_EQ(IEPower(10, 1e10L), HUGE_VALL);  // beyond 32 bits: exp(ln)

  EXPECT_EQ(FloatPower(3, 0), 1.0);
  EXPECT_EQ(FloatPower(3, 1), 3.0);
  EXPECT_EQ(FloatPower(3, 2), 9.0);
  EXPECT_EQ(FloatPower(4, -1), 0.25);
  EXPECT_EQ(FloatPower(4, -2), 0.0625);
  EXPECT_EQ(FloatPower(-2, 5), -32.0);
  EXPECT_EQ(FloatPower(1.5, 1e9), HUGE_VAL);  // integral, and quick however large
  EXPECT_NEAR(FloatPower(2, 0.5), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(FloatPower(0.5, 2.4), 0.18946457081379978, 1e-15);
  // The logarithm of zero is not finite, yet a zero base with a positive fractional exponent must
  // give zero.
  EXPECT_EQ(FloatPower(0, 1.0 / 3), 0.0);
}

TEST(Bits, IfThenChooses) {
  EXPECT_EQ(IfThenInt(true, 1, 2), 1);
  EXPECT_EQ(IfThenInt(false, 1, 2), 2);
  EXPECT_EQ(IfThenFloat(true, 1.5, 2.5), 1.5);
  EXPECT_EQ(IfThenFloat(false, 1.5, 2.5), 2.5);
}

TEST(Bits, EveryX86ProcessorWeRunOnHasMMX) { EXPECT_TRUE(CPUHasMMX()); }

TEST(Bits, CosineRampRisesFromZeroTo128) {
  BuildCosineRamp();
  EXPECT_EQ(IECosineRamp[0], 0);
  EXPECT_EQ(IECosineRamp[1], 0);  // 64 − 64 cos(π / 255) = 0.0049
  EXPECT_EQ(IECosineRamp[16], 1);
  EXPECT_EQ(IECosineRamp[126], 63);
  EXPECT_EQ(IECosineRamp[127], 64);
  EXPECT_EQ(IECosineRamp[128], 64);
  EXPECT_EQ(IECosineRamp[129], 65);
  EXPECT_EQ(IECosineRamp[255], 128);
  // Starts at 1 because each entry is compared with the one before it. At I = 255 the mirrored
  // index reaches 0, so the first entry is covered as well.
  for (std::size_t I = 1; I < IECosineRamp.size(); ++I) {
    EXPECT_LE(IECosineRamp[I - 1], IECosineRamp[I]) << I;
    EXPECT_EQ(IECosineRamp[I] + IECosineRamp[255 - I], 128) << I;  // symmetric about the middle
  }
}

}  // namespace
