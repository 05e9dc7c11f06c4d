// The blend operations, per channel unless noted (s source, d destination,
// both 0..255; "/" cuts toward zero):
//   0 s                 1 add                 2 difference        3 divide
//   4 multiply          5 or, 6 and, 7 xor    8 lighten           9 darken
//  10 average          11 screen             12 negation         13 exclusion
//  14 overlay          15 hard light         16 soft light       17 soft light (screen-multiply mix)
//  18 colour dodge     19 colour burn        20 inverse dodge    21 inverse burn
//  22 soft dodge       23 soft burn          24 reflect          25 glow
//  26 freeze           27 heat               28 subtract         29 cosine interpolation
//  30 stamp            31-33 red, green, blue channel only
//  34 hue              35 saturation         36 colour           37 hue and lightness
#include "ieblend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "iebits.h"
#include "ieprocessingkernels.h"

namespace {

// min(255, Base × Scale / (255 − Other)), and 255 when Other is 255.
std::int32_t Dodge(std::int32_t Base, std::int32_t Other, std::int32_t Scale) {
  if (Other == 255) return 255;
  return std::min(255, Base * Scale / (255 - Other));
}

// max(0, 255 − (255 − Base) × Scale / Other), and 0 when Other is 0.
std::int32_t Burn(std::int32_t Base, std::int32_t Other, std::int32_t Scale) {
  if (Other == 0) return 0;
  return std::max(0, 255 - (255 - Base) * Scale / Other);
}

std::int32_t Reflect(std::int32_t Base, std::int32_t Other) {
  if (Other == 255) return 255;
  return std::min(255, Base * Base / (255 - Other));
}

std::int32_t Freeze(std::int32_t Base, std::int32_t Other) {
  if (Other == 0) return 0;
  return std::max(0, 255 - (255 - Base) * (255 - Base) / Other);
}

std::int32_t ScreenBlend(std::int32_t S, std::int32_t D) { return 255 - (255 - D) * (255 - S) / 256; }

// Overlay with the roles given: Base decides between screen and multiply.
std::int32_t Overlay(std::int32_t Base, std::int32_t S, std::int32_t D) {
  return Base >= 128 ? 255 - (255 - S) * (255 - D) / 128 : S * D / 128;
}

std::int32_t BlendChannel(std::int32_t S, std::int32_t D, std::int32_t Operation) {
  switch (Operation) {
    case 1: return ClampByte(D + S);
    case 2: return std::abs(D - S);
    case 3: return ClampByte(D / ClampInt(S, 1, 255));
    case 4: return S * D / 256;
    case 5: return D | S;
    case 6: return D & S;
    case 7: return D ^ S;
    case 8: return std::max(D, S);
    case 9: return std::min(D, S);
    case 10: return (D + S) / 2;
    case 11: return ScreenBlend(S, D);
    case 12: return 255 - std::abs(255 - S - D);
    case 13: return (D + S - S * D / 128) % 256;
    case 14: return Overlay(D, S, D);
    case 15: return Overlay(S, S, D);
    case 16: return BlendSoftLight(S, D);
    case 17: {
      const std::int32_t Multiplied = S * D / 256;
      return Multiplied + D * (ScreenBlend(S, D) - Multiplied) / 256;
    }
    case 18: return Dodge(D, S, 256);
    case 19: return Burn(D, S, 256);
    case 20: return Dodge(S, D, 256);
    case 21: return Burn(S, D, 256);
    case 22: return S + D < 256 ? Dodge(D, S, 128) : Burn(S, D, 128);
    case 23: return S + D < 256 ? Dodge(S, D, 128) : Burn(D, S, 128);
    case 24: return Reflect(D, S);
    case 25: return Reflect(S, D);
    case 26: return Freeze(D, S);
    case 27: return Freeze(S, D);
    case 28: return ClampByte(D + S - 256);
    case 29:
      return std::min(255, IECosineRamp[static_cast<std::size_t>(S)] + IECosineRamp[static_cast<std::size_t>(D)]);
    case 30: return ClampByte(D + 2 * S - 256);
    default: return S;
  }
}

// Operations 34 to 37: the colour of hue, saturation and lightness each taken
// from the source or the destination.
TIEColorBGR BlendHSL(TIEColorBGR Src, TIEColorBGR Dst, std::int32_t Operation) {
  const TIEProcessingKernels& Kernels = ProcessingKernels();
  double SH, SS, SL, DH, DS, DL;
  Kernels.RGBToHSL(Src, SH, SS, SL);
  Kernels.RGBToHSL(Dst, DH, DS, DL);
  switch (Operation) {
    case 34: return Kernels.HSLToRGB(SH, DS, DL);
    case 35: return Kernels.HSLToRGB(DH, SS, DL);
    case 36: return Kernels.HSLToRGB(SH, SS, DL);
    default: return Kernels.HSLToRGB(SH, DS, SL);
  }
}

}  // namespace

std::uint8_t BlendSoftLight(std::int32_t S, std::int32_t D) {
  const long double A = S / 255.0L;
  const long double B = D / 255.0L;
  const long double Level = A >= 0.5L ? std::sqrt(B) * (2 * A - 1) + 2 * B * (1 - A) : B * B * (1 - 2 * A) + 2 * A * B;
  return ClampByte(static_cast<std::int32_t>(std::trunc(Level * 255)));
}

void BlendPixel(TIEColorBGR Src, TIEColorBGR& Dst, std::int32_t Operation) {
  if (Operation < 0 || Operation > 37) return;
  switch (Operation) {
    case 0: Dst = Src; return;
    case 31: Dst.r = Src.r; return;
    case 32: Dst.g = Src.g; return;
    case 33: Dst.b = Src.b; return;
    case 34:
    case 35:
    case 36:
    case 37: Dst = BlendHSL(Src, Dst, Operation); return;
    default:
      Dst.r = static_cast<std::uint8_t>(BlendChannel(Src.r, Dst.r, Operation));
      Dst.g = static_cast<std::uint8_t>(BlendChannel(Src.g, Dst.g, Operation));
      Dst.b = static_cast<std::uint8_t>(BlendChannel(Src.b, Dst.b, Operation));
  }
}
