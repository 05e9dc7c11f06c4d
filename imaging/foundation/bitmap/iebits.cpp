/*
 * Does the small integer, bit and power arithmetic behind bitmap layouts and pixel formats. The
 * functions keep no state between calls, except that BuildCosineRamp fills the shared
 * IECosineRamp, which holds zeros until then. Bit reversal goes through a table built at compile
 * time. Both power functions hand whole exponents to IEIntPower and use logarithms for the rest.
 */
#include "iebits.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "exceptions.h"
#include "iepi.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

std::array<std::uint8_t, 256> IECosineRamp{};

namespace {

constexpr std::array<std::uint8_t, 256> MakeReversedBytes() {
  std::array<std::uint8_t, 256> Table{};
  for (unsigned Value = 0; Value < 256; ++Value) {
    unsigned Reversed = 0;
    for (unsigned Bit = 0; Bit < 8; ++Bit) {
      // Bit 0 lands on bit 7, bit 1 on bit 6 and so on: 0x06 becomes 0x60.
      if (Value & (1u << Bit)) Reversed |= 0x80u >> Bit;
    }
    Table[Value] = static_cast<std::uint8_t>(Reversed);
  }
  return Table;
}

constexpr std::array<std::uint8_t, 256> ReversedBytes = MakeReversedBytes();

// NaN fails the first comparison and the infinities fail the range test, so the casts that follow
// a true result are defined.
bool IsIntegralInt32(long double Value) {
  return std::trunc(Value) == Value && Value >= std::numeric_limits<std::int32_t>::min() &&
         Value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::int64_t CalcRowLength(std::int32_t Width, std::int32_t BitsPerPixel, std::int32_t AlignmentBits) {
  if (AlignmentBits < 1) throw Exception("Invalid row alignment " + std::to_string(AlignmentBits));
  // The product is 64-bit: a 32-bit one overflows for hostile widths, and for
  // every width it does not overflow the result is the same.
  const std::int64_t Bits = std::int64_t{Width} * BitsPerPixel;
  // Rounds up to whole alignment units, then converts to bytes: 10 pixels of 24 bits with 32-bit
  // alignment give 271 / 32 = 8 units, or 32 bytes.
  return (Bits + AlignmentBits - 1) / AlignmentBits * (AlignmentBits / 8);
}

std::int32_t VclPixelFormatBits(TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit: return 15;
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    case pfDevice:
    case pfCustom: break;
  }
  return 0;
}

std::int64_t VclPixelFormatRowLength(std::int32_t Width, TPixelFormat Format) {
  return CalcRowLength(Width, VclPixelFormatBits(Format), 32);
}

std::int32_t MaskBitWidth(std::uint32_t Mask) {
  if (Mask == 0) return 0;
  // Counts the lowest run of ones only: 0xF800 gives 5. Zero is handled above because it would
  // shift by 32.
  return std::countr_one(Mask >> std::countr_zero(Mask));
}

std::int32_t CeilLog2(std::uint32_t Value) {
  if (Value == 0) return -1;
  // Subtracting 1 keeps exact powers from rounding up: 256 gives 8, 257 gives 9.
  return std::bit_width(Value - 1);
}

std::uint32_t ColorCountForDepth(std::int32_t BitsPerSample, std::int32_t SamplesPerPixel) {
  // Squaring gives the same 32-bit product as multiplying SamplesPerPixel
  // times, in a bounded number of steps.
  std::uint32_t Factor = 1u << (static_cast<std::uint32_t>(BitsPerSample) & 31u);
  // For 8 bits and 3 samples, Count goes 256, then 256 * 65536 = 16777216. Four such samples wrap
  // to 0.
  std::uint32_t Count = 1;
  for (std::int32_t Remaining = SamplesPerPixel; Remaining > 0; Remaining >>= 1) {
    if (Remaining & 1) Count *= Factor;
    Factor *= Factor;
  }
  return Count;
}

void ReverseByteBits(std::uint8_t& B) { B = ReversedBytes[B]; }

void ReverseDWordBits(std::uint32_t& D) {
  const std::uint32_t Swapped = SwapDWord(D);
  D = std::uint32_t{ReversedBytes[Swapped & 0xFFu]} | std::uint32_t{ReversedBytes[(Swapped >> 8) & 0xFFu]} << 8 |
      std::uint32_t{ReversedBytes[(Swapped >> 16) & 0xFFu]} << 16 | std::uint32_t{ReversedBytes[Swapped >> 24]} << 24;
}

long double IEIntPower(long double X, std::int32_t N) {
  // The magnitude of N as unsigned, so that the most negative N has one too.
  std::uint32_t Remaining = N < 0 ? 0u - static_cast<std::uint32_t>(N) : static_cast<std::uint32_t>(N);
  long double Result = 1;
  long double Factor = X;
  // Walks the bits of the exponent: 10 is binary 1010, so the result is X^2 * X^8.
  while (Remaining != 0) {
    if (Remaining & 1u) Result *= Factor;
    Remaining >>= 1;
    if (Remaining != 0) Factor *= Factor;
  }
  return N < 0 ? 1 / Result : Result;
}

long double IEPower(long double Base, long double Exponent) {
  if (Exponent == 0) return 1;
  if (Base == 0 && Exponent > 0) return 0;
  // Whole exponents must branch off before the logarithm, which is NaN for a negative base: -2 to
  // the power 3 gives -8 here.
  if (IsIntegralInt32(Exponent)) return IEIntPower(Base, static_cast<std::int32_t>(Exponent));
  return std::exp(Exponent * std::log(Base));
}

double FloatPower(double X, double Y) {
  if (Y == 0) return 1;
  if (IsIntegralInt32(Y)) return static_cast<double>(IEIntPower(X, static_cast<std::int32_t>(Y)));
  return static_cast<double>(std::exp2(Y * std::log2(static_cast<long double>(X))));
}

bool CPUHasMMX() {
#if defined(__i386__) || defined(__x86_64__)
  // __get_cpuid fails where CPUID is missing (the ID flag, bit 21 of EFLAGS,
  // cannot be toggled) and where function 1 is not supported.
  unsigned A = 0, B = 0, C = 0, D = 0;
  return __get_cpuid(1, &A, &B, &C, &D) != 0 && (D & bit_MMX) != 0;
#else
  return false;
#endif
}

// Fills a half cosine wave rising from 0 at index 0 to 128 at index 255; call it before reading
// IECosineRamp.
void BuildCosineRamp() {
  for (std::size_t I = 0; I < IECosineRamp.size(); ++I) {
    IECosineRamp[I] = static_cast<std::uint8_t>(std::nearbyint(64 - std::cos(I * Pi / 255) * 64));
  }
}
