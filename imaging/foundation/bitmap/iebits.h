// Small pure helpers that the codecs and the bitmap code share: packed row
// lengths, bit masks and bit order, byte-order swaps, integer and real powers,
// the bits of the framework's bitmap formats, conditional choices, the MMX
// test and the cosine ramp of the blend operations.
#pragma once

#include <array>
#include <cstdint>

#include "pixelformat.h"

// Bytes of a packed row of Width pixels padded to AlignmentBits (32 pads to
// 4 bytes, 8 gives whole bytes). Taken in 64 bits, so that widths from a
// hostile header cannot overflow. Raises Exception for an alignment below 1.
std::int64_t CalcRowLength(std::int32_t Width, std::int32_t BitsPerPixel, std::int32_t AlignmentBits);
// Bits per pixel of a framework bitmap format; 0 for pfDevice and pfCustom.
std::int32_t VclPixelFormatBits(TPixelFormat Format);
std::int64_t VclPixelFormatRowLength(std::int32_t Width, TPixelFormat Format);

// The width of the run of set bits that starts at the lowest set bit (the
// width of a channel in a bit-field pixel format); 0 for 0.
std::int32_t MaskBitWidth(std::uint32_t Mask);
// The exponent of the smallest power of two at least Value: 1 → 0, 3 → 2,
// 4 → 2, 5 → 3; −1 for 0.
std::int32_t CeilLog2(std::uint32_t Value);
// 2^(BitsPerSample × SamplesPerPixel) in 32 bits: it wraps to 0 at 2^32, as
// callers that count the colours of deep formats expect.
std::uint32_t ColorCountForDepth(std::int32_t BitsPerSample, std::int32_t SamplesPerPixel);

void ReverseByteBits(std::uint8_t& B);
// Bit 0 becomes bit 31.
void ReverseDWordBits(std::uint32_t& D);

// Exchanges the two low bytes and keeps the upper 16 bits.
constexpr std::uint32_t SwapWord(std::uint32_t V) {
  return (V & 0xFFFF0000u) | ((V & 0xFFu) << 8) | ((V >> 8) & 0xFFu);
}
constexpr std::uint32_t SwapDWord(std::uint32_t V) {
  return (V << 24) | ((V & 0xFF00u) << 8) | ((V >> 8) & 0xFF00u) | (V >> 24);
}

// X^N by repeated squaring; a negative N gives 1 / X^|N|.
long double IEIntPower(long double X, std::int32_t N);
// Base^Exponent: 1 for Exponent 0, 0 for Base 0 and a positive Exponent,
// IEIntPower for an integral Exponent in the 32-bit range, else exp(Exponent × ln Base).
long double IEPower(long double Base, long double Exponent);
// X^Y: 1 for Y 0, IEIntPower for an integral Y in the 32-bit range, else 2^(Y × log2 X).
double FloatPower(double X, double Y);

constexpr std::int32_t IfThenInt(bool Condition, std::int32_t TrueValue, std::int32_t FalseValue) {
  return Condition ? TrueValue : FalseValue;
}
constexpr double IfThenFloat(bool Condition, double TrueValue, double FalseValue) {
  return Condition ? TrueValue : FalseValue;
}

// Whether the processor has the CPUID instruction and it reports MMX.
bool CPUHasMMX();

// T[i] = round(64 − 64 cos(i π / 255)), rising from 0 to 128; one blend mode
// adds two entries. Zero until BuildCosineRamp has run at library start-up.
extern std::array<std::uint8_t, 256> IECosineRamp;
void BuildCosineRamp();

// EXIF and TIFF orientations: where the stored image's row 0 and column 0
// lie when it is shown upright.
constexpr std::int32_t IEOrientationTopLeft = 1;  // as stored
constexpr std::int32_t IEOrientationTopRight = 2;
constexpr std::int32_t IEOrientationBottomRight = 3;
constexpr std::int32_t IEOrientationBottomLeft = 4;
constexpr std::int32_t IEOrientationLeftTop = 5;
constexpr std::int32_t IEOrientationRightTop = 6;
constexpr std::int32_t IEOrientationRightBottom = 7;
constexpr std::int32_t IEOrientationLeftBottom = 8;

class TIEBitmap;
// Turns a decoded image upright for EXIF orientations 2 to 8; 1 and any other
// value leave it as it is.
void ApplyExifOrientation(TIEBitmap& Bitmap, std::int32_t Orientation);
// The orientation that undoes Orientation: the two quarter turns undo each
// other, the flips and the half turn undo themselves.
std::int32_t InverseExifOrientation(std::int32_t Orientation);
