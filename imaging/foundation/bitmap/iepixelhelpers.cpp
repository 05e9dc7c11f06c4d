#include "iepixelhelpers.h"

#include <array>
#include <cmath>

#include "iesaturatingmath.h"

TIEGrayWeights IEGrayWeights = IEDefaultGrayWeights;

namespace {

// The low byte of Trunc(X) as a signed byte; X is within ±2^31 here.
std::int8_t TruncToSignedByte(long double X) { return static_cast<std::int8_t>(static_cast<std::int32_t>(X)); }

// Linear light of an sRGB channel byte, computed once for every byte: the
// power costs more than the rest of a Lab conversion.
long double LinearFromSRGB(std::uint8_t Channel) {
  static const auto Table = [] {
    std::array<long double, 256> Values{};
    for (int C = 0; C < 256; ++C) {
      const long double V = C / 255.0L;
      Values[static_cast<std::size_t>(C)] = V <= 0.03928L ? V / 12.92L : IEPower((V + 0.055L) / 1.055L, 2.4L);
    }
    return Values;
  }();
  return Table[Channel];
}

// The sRGB byte of a linear value.
std::uint8_t SRGBFromLinear(long double V) {
  V = V <= 0.0031308L ? 12.92L * V : 1.055L * IEPower(V, 1 / 2.4L) - 0.055L;
  const long double Scaled = std::nearbyint(V * 255);
  return static_cast<std::uint8_t>(Scaled < 0 ? 0 : Scaled > 255 ? 255 : Scaled);
}

long double LabF(long double T) { return T > 0.008856L ? IEPower(T, 1 / 3.0L) : 7.787L * T + 16 / 116.0L; }

long double LabFInverse(long double F) {
  const long double Cube = F * F * F;
  return Cube > 0.008856L ? Cube : (F - 0.13793103448L) / 7.787L;
}

}  // namespace

TIEColorBGR TColorToColorBGR(TColor Color) {
  const std::uint32_t RGB = static_cast<std::uint32_t>(ColorToRGB(Color));
  return MakeColorBGR(static_cast<std::uint8_t>(RGB), static_cast<std::uint8_t>(RGB >> 8),
                      static_cast<std::uint8_t>(RGB >> 16));
}

std::uint32_t TColorToARGB(TColor Color, std::uint8_t Alpha) {
  const TIEColorBGR BGR = TColorToColorBGR(Color);
  return BGR.b | (std::uint32_t{BGR.g} << 8) | (std::uint32_t{BGR.r} << 16) | (std::uint32_t{Alpha} << 24);
}

std::int32_t CeilToInt(long double X) {
  const long double Truncated = std::trunc(X);
  return TruncLimited(X > Truncated ? Truncated + 1 : Truncated);
}

std::int32_t FloorToInt(long double X) {
  const long double Truncated = std::trunc(X);
  return TruncLimited(X < Truncated ? Truncated - 1 : Truncated);
}

TIELabColor RGBToCIELab(TIEColorBGR Color) {
  const long double R = LinearFromSRGB(Color.r);
  const long double G = LinearFromSRGB(Color.g);
  const long double B = LinearFromSRGB(Color.b);
  const long double X = 0.412453L * R + 0.35758L * G + 0.180423L * B;
  const long double Y = 0.212671L * R + 0.71516L * G + 0.072169L * B;
  const long double Z = 0.019334L * R + 0.119193L * G + 0.950227L * B;
  const long double FX = LabF(X / 0.95047L);
  const long double FY = LabF(Y / 1.0L);
  const long double FZ = LabF(Z / 1.08883L);
  const long double L = Y > 0.008856L ? 116 * FY - 16 : 903.3L * Y;
  return {static_cast<std::uint8_t>(TruncLimited(L * 255 / 100)), TruncToSignedByte(500 * (FX - FY)),
          TruncToSignedByte(200 * (FY - FZ))};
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

void YCbCrToRGB(TIEColorBGR& Color, std::uint8_t Y, std::uint8_t Cb, std::uint8_t Cr) {
  const long double R = Y + 1.402L * (Cr - 128);
  const long double G = Y - 0.34414L * (Cb - 128) - 0.71414L * (Cr - 128);
  const long double B = Y + 1.772L * (Cb - 128);
  Color = {ClampByte(static_cast<std::int32_t>(B)), ClampByte(static_cast<std::int32_t>(G)),
           ClampByte(static_cast<std::int32_t>(R))};
}
