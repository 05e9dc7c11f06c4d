/*
 * Turns one Y, Cb, Cr triple into a colour with table lookups and integer sums. The first call
 * builds four tables of rounded chroma terms, which later calls share. Each call adds the terms
 * for its Cb and Cr to Y and clamps the sums.
 */
#include "j2000ycbcr.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TTerm = std::array<std::int32_t, 256>;

struct TYCbCrTerms {
  TTerm RedFromCr;
  TTerm GreenFromCb;
  TTerm GreenFromCr;
  TTerm BlueFromCb;
};

// The weights are the single-precision ones; the coefficients derive from them.
TYCbCrTerms BuildTerms() {
  const long double Red = 0.299f;
  const long double Green = 0.587f;
  const long double Blue = 0.114f;
  const long double CrToRed = 2 - 2 * Red;
  const long double CbToBlue = 2 - 2 * Blue;
  const long double CrToGreen = Red * CrToRed / Green;
  const long double CbToGreen = Blue * CbToBlue / Green;
  // The magnitude is rounded (halves to even) before the sign is applied.
  const auto Term = [](long double Coefficient, std::int32_t Index) {
    // Chroma 128 is neutral and gives 0; Cr 255 gives red 1.402 × 127 = 178.054, stored as 178.
    return static_cast<std::int32_t>(std::nearbyint(Coefficient * (Index - 128)));
  };
  TYCbCrTerms Terms{};
  for (std::int32_t I = 0; I < 256; ++I) {
    Terms.RedFromCr[I] = Term(CrToRed, I);
    Terms.BlueFromCb[I] = Term(CbToBlue, I);
    Terms.GreenFromCr[I] = -Term(CrToGreen, I);
    Terms.GreenFromCb[I] = -Term(CbToGreen, I);
  }
  return Terms;
}

std::uint8_t Clamped(std::int32_t Value) { return static_cast<std::uint8_t>(std::clamp(Value, 0, 255)); }

}  // namespace

TIEColorBGR J2kYCbCrToBGR(std::uint8_t Y, std::uint8_t Cb, std::uint8_t Cr) {
  static const TYCbCrTerms Terms = BuildTerms();
  // Only the finished sum is clamped: Y 200 with Cr 255 makes red 200 + 178 = 378, held at 255.
  return MakeColorBGR(Clamped(Y + Terms.RedFromCr[Cr]), Clamped(Y + Terms.GreenFromCb[Cb] + Terms.GreenFromCr[Cr]),
                      Clamped(Y + Terms.BlueFromCb[Cb]));
}
