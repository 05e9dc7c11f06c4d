/*
 * Converts single colours between 8-bit channels and hue, saturation and lightness, computing in
 * long double and returning doubles. HSLToRGB turns saturation and lightness into a low and a high
 * level, then has HueToRGBComponent pick each channel between them at hues a third of a turn
 * apart.
 */
#include "iecolormodels.h"

#include <algorithm>
#include <cmath>

namespace {

// Round (halves to even) of Value, limited to 0..255 before the conversion so
// that huge or NaN values cannot overflow it; NaN gives 0.
std::uint8_t RoundToByte(long double Value) {
  if (!(Value > 0)) return 0;
  if (Value >= 255) return 255;
  return static_cast<std::uint8_t>(std::nearbyint(Value));
}

// NaN gives 0.
double LimitToUnit(double Value) {
  if (!(Value > 0)) return 0;
  return Value > 1 ? 1 : Value;
}

}  // namespace

void RGBToHSL(TIEColorBGR Color, double& H, double& S, double& L) {
  const long double R = Color.r / 255.0L;
  const long double G = Color.g / 255.0L;
  const long double B = Color.b / 255.0L;
  const long double Max = std::max({R, G, B});
  const long double Min = std::min({R, G, B});
  L = static_cast<double>((Max + Min) / 2);
  if (Max == Min) {
    H = 0;
    S = 0;
    return;
  }
  const long double Delta = Max - Min;
  // Neither divisor can be zero: greys have already returned, so Max is above 0 and Min is below
  // 1.
  S = static_cast<double>(L < 0.5 ? Delta / (Max + Min) : Delta / (2 - Max - Min));
  long double Sextant;
  // When maxima tie, red wins over green and green over blue. Yellow (255, 255, 0) gives Sextant 1
  // and hue 1/6.
  if (Max == R) {
    Sextant = (G - B) / Delta;
  } else if (Max != G) {
    Sextant = (R - G) / Delta + 4;
  } else {
    Sextant = (B - R) / Delta + 2;
  }
  H = static_cast<double>(Sextant / 6);
  // Only the red branch goes negative, when blue exceeds green: magenta gives -1, so -1/6 becomes
  // 5/6.
  if (H < 0) H = H + 1;
}

double HueToRGBComponent(double T, double M1, double M2) {
  if (T < 0) {
    T = T + 1;
  } else if (T > 1) {
    T = T - 1;
  }
  const long double Low = M1;
  const long double Span = static_cast<long double>(M2) - Low;
  if (6.0L * T < 1) return static_cast<double>(Low + Span * 6 * T);
  if (2.0L * T < 1) return M2;
  if (3.0L * T < 2) return static_cast<double>(Low + Span * (2.0L / 3 - T) * 6);
  return M1;
}

TIEColorBGR HSLToRGB(double H, double S, double L) {
  if (H < 0) {
    H = H + 1;
  } else if (H > 1) {
    H = H - 1;
  }
  S = LimitToUnit(S);
  L = LimitToUnit(L);
  if (S == 0) {
    const std::uint8_t Level = RoundToByte(L * 255.0L);
    return {Level, Level, Level};
  }
  const long double M2 = L > 0.5 ? L + static_cast<long double>(S) - static_cast<long double>(L) * S
                                 : L * (1 + static_cast<long double>(S));
  // M1 and M2 average to L. Pure red (H 0, S 1, L 0.5) gives M2 = 1 and M1 = 0; red at hue 1/3
  // takes M2, while green and blue fall to M1.
  const long double M1 = 2.0L * L - M2;
  const auto Component = [&](long double T) {
    return RoundToByte(HueToRGBComponent(static_cast<double>(T), static_cast<double>(M1), static_cast<double>(M2)) *
                       255.0L);
  };
  TIEColorBGR Color;
  Color.r = Component(H + 1.0L / 3);
  Color.g = Component(H);
  Color.b = Component(H - 1.0L / 3);
  return Color;
}
