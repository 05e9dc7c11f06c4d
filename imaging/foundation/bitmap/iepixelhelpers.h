// The colour records and the small numeric and colour helpers that every image
// routine shares.
#pragma once

#include <cstdint>
#include <utility>

#include "color.h"
#include "iebits.h"

// One ie24RGB pixel, palette entry and colour argument: blue first. Packed in a
// 32-bit value, byte 0 is blue, byte 1 green, byte 2 red.
struct TIEColorBGR {
  std::uint8_t b;
  std::uint8_t g;
  std::uint8_t r;
  friend bool operator==(const TIEColorBGR&, const TIEColorBGR&) = default;
};
static_assert(sizeof(TIEColorBGR) == 3);

// One ieRGB32 pixel: blue, green, red and a fourth byte.
struct TIEColorRGB32 {
  std::uint8_t b;
  std::uint8_t g;
  std::uint8_t r;
  std::uint8_t a;
  friend bool operator==(const TIEColorRGB32&, const TIEColorRGB32&) = default;
};
static_assert(sizeof(TIEColorRGB32) == 4);

// One ieCMYK pixel.
struct TIEColorCMYK {
  std::uint8_t c;
  std::uint8_t m;
  std::uint8_t y;
  std::uint8_t k;
  friend bool operator==(const TIEColorCMYK&, const TIEColorCMYK&) = default;
};
static_assert(sizeof(TIEColorCMYK) == 4);

// One ieRGB48 pixel: red first, unlike TIEColorBGR.
struct TIEColorRGB48 {
  std::uint16_t r;
  std::uint16_t g;
  std::uint16_t b;
  friend bool operator==(const TIEColorRGB48&, const TIEColorRGB48&) = default;
};
static_assert(sizeof(TIEColorRGB48) == 6);

// One ieCIELab pixel: L* scaled to 0..255 (× 255 / 100), a* and b* as signed bytes.
struct TIELabColor {
  std::uint8_t l;
  std::int8_t a;
  std::int8_t b;
  friend bool operator==(const TIELabColor&, const TIELabColor&) = default;
};
static_assert(sizeof(TIELabColor) == 3);

// Grey weights in percent. Bytes, so that no weighted sum of bytes can overflow.
struct TIEGrayWeights {
  std::uint8_t Red;
  std::uint8_t Green;
  std::uint8_t Blue;
};
inline constexpr TIEGrayWeights IEDefaultGrayWeights{21, 71, 8};
// The library-wide weights; library start-up sets them to IEDefaultGrayWeights.
extern TIEGrayWeights IEGrayWeights;

constexpr TIEColorBGR MakeColorBGR(std::uint8_t R, std::uint8_t G, std::uint8_t B) { return {B, G, R}; }
// The bytes of a TIEColorCMYK as one value, C in the low byte.
constexpr std::uint32_t MakeCMYK(std::uint8_t C, std::uint8_t M, std::uint8_t Y, std::uint8_t K) {
  return C | (std::uint32_t{M} << 8) | (std::uint32_t{Y} << 16) | (std::uint32_t{K} << 24);
}
// (R × red weight + G × green weight + B × blue weight) div 100, with the current IEGrayWeights.
inline std::int32_t ColorBGRToGray(TIEColorBGR Color) {
  return (Color.r * IEGrayWeights.Red + Color.g * IEGrayWeights.Green + Color.b * IEGrayWeights.Blue) / 100;
}
constexpr TColor ColorBGRToTColor(TIEColorBGR Color) {
  return static_cast<TColor>(Color.r | (std::uint32_t{Color.g} << 8) | (std::uint32_t{Color.b} << 16));
}
// System colours are resolved to their current value first.
TIEColorBGR TColorToColorBGR(TColor Color);
// B + G × 2^8 + R × 2^16 + Alpha × 2^24, system colours resolved first.
std::uint32_t TColorToARGB(TColor Color, std::uint8_t Alpha);
constexpr bool SameColorBGR(TIEColorBGR A, TIEColorBGR B) { return A.b == B.b && A.g == B.g && A.r == B.r; }

constexpr std::int32_t MinOf(std::int32_t A, std::int32_t B) { return A < B ? A : B; }
constexpr std::int32_t MaxOf(std::int32_t A, std::int32_t B) { return A > B ? A : B; }
// Equal values (and unordered ones) answer B.
constexpr double MinOfFloat(double A, double B) { return A < B ? A : B; }
constexpr double MaxOfFloat(double A, double B) { return A > B ? A : B; }
// Low wins over High when the range is empty.
constexpr std::int32_t ClampInt(std::int32_t Value, std::int32_t Low, std::int32_t High) {
  return Value <= Low ? Low : Value >= High ? High : Value;
}
// The 8-bit level of a 16-bit sample: its high byte.
constexpr std::uint8_t HighByte(std::uint16_t Word) { return static_cast<std::uint8_t>(Word >> 8); }
constexpr std::uint8_t ClampByte(std::int32_t Value) {
  return static_cast<std::uint8_t>(Value < 0 ? 0 : Value > 255 ? 255 : Value);
}
// Trunc(X) + 1 when X has a positive fraction, else Trunc(X). Results beyond the
// 32-bit range are limited to it; NaN gives 0.
std::int32_t CeilToInt(long double X);
// Trunc(X) − 1 when X has a negative fraction, else Trunc(X); limited as CeilToInt.
std::int32_t FloorToInt(long double X);
inline void SwapInts(std::int32_t& A, std::int32_t& B) { std::swap(A, B); }
inline void SwapBytes(std::uint8_t& A, std::uint8_t& B) { std::swap(A, B); }

// Exchanges the coordinates as needed so that (X1, Y1) is the top-left corner
// and (X2, Y2) the bottom-right one.
inline void OrderCorners(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
}

// Pixels of a 1-bit row, most significant bit first; Index is not negative.
// GetRowBit answers the masked byte, so a set bit is non-zero but not always 1.
constexpr std::uint8_t GetRowBit(const std::uint8_t* Row, std::int32_t Index) {
  return Row[Index >> 3] & (0x80u >> (Index & 7));
}
constexpr void SetRowBit(std::uint8_t* Row, std::int32_t Index, bool Value) {
  const std::uint8_t Mask = static_cast<std::uint8_t>(0x80u >> (Index & 7));
  if (Value) {
    Row[Index >> 3] |= Mask;
  } else {
    Row[Index >> 3] &= static_cast<std::uint8_t>(~Mask);
  }
}

// Byte swaps of big-endian file values, applied only when Swap.
constexpr std::uint16_t SwapWordIf(std::uint16_t Value, bool Swap) {
  return Swap ? static_cast<std::uint16_t>(SwapWord(Value)) : Value;
}
constexpr std::uint32_t SwapDWordIf(std::uint32_t Value, bool Swap) { return Swap ? SwapDWord(Value) : Value; }

// sRGB (D65) to CIE L*a*b*: L* is truncated after scaling to 0..255, a* and b*
// are truncated and keep their low byte (values outside −128..127 wrap).
TIELabColor RGBToCIELab(TIEColorBGR Color);
// RGBToCIELab of Count colours, into 3 bytes each: L*, a*, b*.
void RGBToCIELabRow(const TIEColorBGR* Colors, std::int32_t Count, std::uint8_t* Lab);
// CIE L*a*b* to sRGB, each channel rounded (halves to even) and limited to 0..255.
TIEColorBGR CIELabToRGB(TIELabColor Lab);
// JFIF YCbCr to RGB, each channel truncated and limited to 0..255.
void YCbCrToRGB(TIEColorBGR& Color, std::uint8_t Y, std::uint8_t Cb, std::uint8_t Cr);
