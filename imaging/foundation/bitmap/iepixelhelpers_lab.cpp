// The CIE L*a*b* conversions of sRGB colours (D65).
#include <array>
#include <cmath>

#include "iebits.h"
#include "iecuberoottable.h"
#include "iepixelhelpers.h"
#include "iesaturatingmath.h"

namespace {

// The sRGB matrix: rows X, Y, Z; columns red, green, blue.
constexpr long double SRGBToXYZ[3][3] = {
    {0.412453L, 0.35758L, 0.180423L}, {0.212671L, 0.71516L, 0.072169L}, {0.019334L, 0.119193L, 0.950227L}};

// One channel byte's share of X, Y and Z in doubles: its linear light times
// the channel's column of the matrix.
struct TXYZTerms {
  double X, Y, Z;
};

// What a conversion looks up: the linear light of every channel byte in
// extended precision (its power costs more than the rest of a conversion),
// its shares of X, Y and Z in doubles, and the cube roots.
struct TLabTables {
  std::array<long double, 256> Linear;
  std::array<TXYZTerms, 256> Red, Green, Blue;
  TCubeRootTable CubeRoot;

  TLabTables() : Linear{}, Red{}, Green{}, Blue{}, CubeRoot{} {
    for (std::size_t C = 0; C < 256; ++C) {
      const long double V = C / 255.0L;
      Linear[C] = V <= 0.03928L ? V / 12.92L : IEPower((V + 0.055L) / 1.055L, 2.4L);
      Red[C] = TermsOf(0, Linear[C]);
      Green[C] = TermsOf(1, Linear[C]);
      Blue[C] = TermsOf(2, Linear[C]);
    }
  }

  static TXYZTerms TermsOf(int Channel, long double Linear) {
    return {static_cast<double>(SRGBToXYZ[0][Channel] * Linear), static_cast<double>(SRGBToXYZ[1][Channel] * Linear),
            static_cast<double>(SRGBToXYZ[2][Channel] * Linear)};
  }
};

const TLabTables& LabTables() {
  static const TLabTables Tables;
  return Tables;
}

// L* × 255 / 100, a* and b*, before their truncation.
template <typename TReal>
struct TLabValues {
  TReal L, A, B;
};

// X / Divisor: as the formula divides in extended precision; in doubles,
// whose values need only come near, times the reciprocal, which costs a
// fraction of a division.
long double DividedBy(long double X, long double Divisor) { return X / Divisor; }
double DividedBy(double X, long double Divisor) { return X * static_cast<double>(1 / Divisor); }

// The values of L*a*b* from X, Y and Z in the precision of TReal, with
// CubeRoot for the roots of the light part of f.
template <typename TReal, typename TCubeRoot>
TLabValues<TReal> LabValues(TReal X, TReal Y, TReal Z, const TCubeRoot& CubeRoot) {
  auto F = [&CubeRoot](TReal T) {
    return T > TReal(0.008856L) ? CubeRoot(T) : TReal(7.787L) * T + TReal(16) / TReal(116);
  };
  const TReal FX = F(DividedBy(X, 0.95047L));
  const TReal FY = F(DividedBy(Y, 1.0L));
  const TReal FZ = F(DividedBy(Z, 1.08883L));
  const TReal L = Y > TReal(0.008856L) ? 116 * FY - 16 : TReal(903.3L) * Y;
  return {DividedBy(L * 255, 100), 500 * (FX - FY), 200 * (FY - FZ)};
}

// The formula in extended precision with the exact power: the result.
TLabValues<long double> ExactLabValues(const TLabTables& Tables, TIEColorBGR Color) {
  const long double R = Tables.Linear[Color.r], G = Tables.Linear[Color.g], B = Tables.Linear[Color.b];
  const auto Row = [R, G, B](int I) { return SRGBToXYZ[I][0] * R + SRGBToXYZ[I][1] * G + SRGBToXYZ[I][2] * B; };
  return LabValues(Row(0), Row(1), Row(2), [](long double T) { return IEPower(T, 1 / 3.0L); });
}

// How far a value computed in doubles with tabulated roots may lie from the
// result's. a* is 500 times the difference of two roots of at most 1.0001,
// each off by at most TCubeRootTable::RelativeError of itself (the exact
// roots are within 10^-18 of the true ones); L*'s 295.8 times one root and
// b*'s 200 times a difference are less. The rest covers the roundings to
// doubles, a few parts in 10^16 of the values, which are below 500.
constexpr double LabStepMargin = 1001 * TCubeRootTable::RelativeError + 1e-9;

// Whether a value within LabStepMargin of V may truncate (toward zero)
// otherwise than V: near any integer but 0.
bool NearTruncationStep(double V) {
  const double Size = std::fabs(V);
  const double Fraction = Size - static_cast<std::int32_t>(Size);
  return Fraction > 1 - LabStepMargin || (Size >= 1 && Fraction < LabStepMargin);
}

// The result is the formula's in extended precision, to the bit. Most of its
// cost would be the cube roots, so the values are first computed in doubles
// with tabulated roots, whose error is known: a value farther than that from
// a step of its truncation truncates as the exact one does. The few colours
// with a value nearer are computed again the exact way.
TIELabColor LabOf(const TLabTables& Tables, TIEColorBGR Color) {
  const TXYZTerms &Red = Tables.Red[Color.r], &Green = Tables.Green[Color.g], &Blue = Tables.Blue[Color.b];
  const double X = Red.X + Green.X + Blue.X, Y = Red.Y + Green.Y + Blue.Y, Z = Red.Z + Green.Z + Blue.Z;
  // X, Y and Z in doubles are within a few parts in 10^16 of the extended
  // ones, and no colour's lies within 2.5 parts in 10^7 of a threshold of f
  // or L*: both take the same branches.
  const TLabValues<double> Near = LabValues(X, Y, Z, Tables.CubeRoot);
  if (!NearTruncationStep(Near.L) && !NearTruncationStep(Near.A) && !NearTruncationStep(Near.B)) {
    return {static_cast<std::uint8_t>(static_cast<std::int32_t>(Near.L)),
            static_cast<std::int8_t>(static_cast<std::int32_t>(Near.A)),
            static_cast<std::int8_t>(static_cast<std::int32_t>(Near.B))};
  }
  const TLabValues<long double> Exact = ExactLabValues(Tables, Color);
  return {static_cast<std::uint8_t>(TruncLimited(Exact.L)), static_cast<std::int8_t>(TruncLimited(Exact.A)),
          static_cast<std::int8_t>(TruncLimited(Exact.B))};
}

// The sRGB byte of a linear value.
std::uint8_t SRGBFromLinear(long double V) {
  V = V <= 0.0031308L ? 12.92L * V : 1.055L * IEPower(V, 1 / 2.4L) - 0.055L;
  const long double Scaled = std::nearbyint(V * 255);
  return static_cast<std::uint8_t>(Scaled < 0 ? 0 : Scaled > 255 ? 255 : Scaled);
}

long double LabFInverse(long double F) {
  const long double Cube = F * F * F;
  return Cube > 0.008856L ? Cube : (F - 0.13793103448L) / 7.787L;
}

}  // namespace

TIELabColor RGBToCIELab(TIEColorBGR Color) { return LabOf(LabTables(), Color); }

void RGBToCIELabRow(const TIEColorBGR* Colors, std::int32_t Count, std::uint8_t* Lab) {
  const TLabTables& Tables = LabTables();
  for (std::int32_t I = 0; I < Count; ++I, Lab += 3) {
    const TIELabColor Color = LabOf(Tables, Colors[I]);
    Lab[0] = Color.l;
    Lab[1] = static_cast<std::uint8_t>(Color.a);
    Lab[2] = static_cast<std::uint8_t>(Color.b);
  }
}

TIEColorBGR CIELabToRGB(TIELabColor Lab) {
  const long double L = Lab.l * 0.39215686275L;
  const long double FY = (L + 16) / 116;
  const long double FX = FY + Lab.a / 500.0L;
  const long double FZ = FY - Lab.b / 200.0L;
  const long double X = 0.95047L * LabFInverse(FX);
  const long double Y = LabFInverse(FY);
  const long double Z = 1.08883L * LabFInverse(FZ);
  return {SRGBFromLinear(0.0557L * X - 0.2040L * Y + 1.0570L * Z),
          SRGBFromLinear(-0.9689L * X + 1.8758L * Y + 0.0415L * Z),
          SRGBFromLinear(3.2406L * X - 1.5372L * Y - 0.4986L * Z)};
}
