/*
 * Converts numbers to text and back, with the separators held in FormatSettings. Floating-point
 * output goes through TDecimal: ToDecimal rounds the value to significant digits, FloatToStrF
 * chooses a layout, and FixedText or ScientificText places the separator. The sign is kept apart
 * and added last. Input is checked character by character before a value is accepted, and the
 * raising and defaulting variants are built on the Try functions.
 */
#include "numtext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exceptions.h"
#include "platform.h"

// Returns a reference to the one shared instance, so a change by one caller affects all later
// conversions.
TFormatSettings& FormatSettings() {
  static TFormatSettings Settings{platform::LocaleDecimalSeparator(), platform::LocaleThousandSeparator()};
  return Settings;
}

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

// Digits is a minimum width, filled with zeros. Negative values show their 64-bit two's
// complement, so -1 gives sixteen Fs. A negative width would be taken by the format as
// left-justify, hence the clamp to 0.
std::string IntToHex(std::int64_t Value, int Digits) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%0*llX", Digits < 0 ? 0 : Digits, static_cast<unsigned long long>(Value));
  return Text;
}

namespace {

// Space and control characters, but not the null character; where char is signed, bytes from 0x80
// up are negative and do not count either.
bool IsBlank(char C) { return C == ' ' || (C > 0 && C < ' '); }

// Digits and exponent of a value rounded to Precision significant digits:
// Value = 0.D1D2D3... × 10^Exponent, as the decimal point falls after Exponent digits.
struct TDecimal {
  // Empty for zero, which the layout functions and the sign test in FloatToStrF rely on.
  std::string Digits;
  int Exponent = 0;
  bool Negative = false;
};

// Precision must be at least 1. With Precision 5, 1234.5 prints as 1.2345e+03, giving Digits
// "12345" and Exponent 3 + 1 = 4, because the point moves in front of the first digit.
TDecimal ToDecimal(long double Value, int Precision) {
  TDecimal R;
  R.Negative = std::signbit(Value);
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.*Le", Precision - 1, std::fabs(Value));
  for (const char* P = Text; *P != 'e'; ++P) {
    if (*P >= '0' && *P <= '9') R.Digits += *P;
  }
  R.Exponent = std::atoi(std::strchr(Text, 'e') + 1) + 1;
  if (R.Digits.find_first_not_of('0') == std::string::npos) {
    R.Digits.clear();
    R.Exponent = 0;
  }
  return R;
}

// MinDigits pads with zeros: exponent 3 with 4 digits and AlwaysSign gives "E+0003".
std::string ExponentText(int Exponent, int MinDigits, bool AlwaysSign) {
  std::string Number = std::to_string(std::abs(Exponent));
  if (static_cast<int>(Number.size()) < MinDigits) Number.insert(0, MinDigits - Number.size(), '0');
  if (Exponent < 0) return "E-" + Number;
  return (AlwaysSign ? "E+" : "E") + Number;
}

// One digit goes before the separator, so the printed exponent is one less than D.Exponent:
// "12345" with Exponent 4 becomes 1.2345E3.
std::string ScientificText(const TDecimal& D, int ExpDigits, bool AlwaysSign) {
  const char Sep = FormatSettings().DecimalSeparator;
  std::string Text = D.Digits.empty() ? "0" : D.Digits.substr(0, 1);
  if (D.Digits.size() > 1) Text += Sep + D.Digits.substr(1);
  return Text + ExponentText(D.Digits.empty() ? 0 : D.Exponent - 1, ExpDigits, AlwaysSign);
}

std::string GroupThousands(const std::string& IntegerPart) {
  std::string Out;
  const int N = static_cast<int>(IntegerPart.size());
  for (int I = 0; I < N; ++I) {
    // A separator goes in wherever a multiple of three digits remains: 1234567 gets one before the
    // 2 and one before the 5.
    if (I > 0 && (N - I) % 3 == 0) Out += FormatSettings().ThousandSeparator;
    Out += IntegerPart[I];
  }
  return Out;
}

// Fixed-point text of D with exactly Decimals digits after the separator
// (or as many as D holds when Decimals < 0).
std::string FixedText(const TDecimal& D, int Decimals, bool Grouped) {
  std::string IntegerPart, Fraction;
  if (D.Exponent <= 0) {
    IntegerPart = "0";
    // Exponent -1 with digits "5" gives the fraction "05", so 0.05.
    Fraction = std::string(-D.Exponent, '0') + D.Digits;
  } else {
    IntegerPart = D.Digits.substr(0, D.Exponent);
    // Fills up places beyond the digits held: "12" with Exponent 4 becomes 1200.
    IntegerPart.append(D.Exponent - IntegerPart.size(), '0');
    if (static_cast<int>(D.Digits.size()) > D.Exponent) Fraction = D.Digits.substr(D.Exponent);
  }
  if (Decimals >= 0) {
    Fraction.resize(Decimals, '0');
  }
  std::string Text = Grouped ? GroupThousands(IntegerPart) : IntegerPart;
  if (!Fraction.empty()) Text += FormatSettings().DecimalSeparator + Fraction;
  return Text;
}

// Leaves Exponent valid, since the digits count from the point rightwards; all zeros become an
// empty string.
std::string StripTrailingZeros(std::string Digits) {
  while (!Digits.empty() && Digits.back() == '0') Digits.pop_back();
  return Digits;
}

}  // namespace

std::string FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  if (Precision < 1) Precision = 1;
  // Together with the limit on Digits below, this keeps the texts within the fixed buffers.
  if (Precision > 18) Precision = 18;
  TDecimal D = ToDecimal(Value, Precision);
  std::string Text;
  switch (Format) {
    case ffExponent: Text = ScientificText(D, Digits > 4 ? 4 : Digits, true); break;
    case ffFixed:
    case ffNumber:
      // The integer part has more places than Precision can vouch for, so 1e20 with Precision 15
      // becomes 1E20 instead of a row of zeros.
      if (D.Exponent > Precision) {
        D.Digits = StripTrailingZeros(D.Digits);
        Text = ScientificText(D, 0, false);
        break;
      }
      if (Digits > 18) Digits = 18;
      // The decimals asked for end before the significant digits do, so the value is rounded
      // afresh from Value, not from the digits already rounded. For 123.456 with 2 decimals,
      // "123.46" gives Digits "12346" and Exponent 3.
      if (D.Exponent + Digits < Precision) {
        // Round once, at the last decimal asked for.
        char Fixed[128];
        std::snprintf(Fixed, sizeof Fixed, "%.*Lf", Digits, std::fabs(Value));
        std::string S = Fixed;
        const std::size_t Point = S.find('.');
        D.Digits = S.substr(0, Point) + (Point == std::string::npos ? "" : S.substr(Point + 1));
        D.Exponent = static_cast<int>(Point == std::string::npos ? S.size() : Point);
        // Leading zeros are not significant: "0.05" arrives as "005" with Exponent 1 and leaves as
        // "5" with Exponent -1.
        const std::size_t Lead = D.Digits.find_first_not_of('0');
        if (Lead == std::string::npos) {
          D.Digits.clear();
          D.Exponent = 0;
        } else {
          D.Digits.erase(0, Lead);
          D.Exponent -= static_cast<int>(Lead);
        }
      }
      Text = FixedText(D, Digits, Format == ffNumber);
      break;
    case ffGeneral:
    default:
      D.Digits = StripTrailingZeros(D.Digits);
      if (D.Digits.empty()) {
        Text = "0";
      } else if (D.Exponent > Precision || D.Exponent < -3) {
        Text = ScientificText(D, Digits > 4 ? 4 : Digits, false);
      } else {
        Text = FixedText(D, -1, false);
      }
      break;
  }
  // A value that rounded to nothing gets no sign: -0.001 with 2 decimals is 0.00.
  if (D.Negative && !D.Digits.empty()) Text.insert(0, 1, '-');
  return Text;
}

std::string FloatToStr(long double Value) { return FloatToStrF(Value, ffGeneral, 15, 0); }

bool TryStrToInt(const std::string& S, std::int32_t& Value) {
  std::size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  if (I == S.size()) return false;
  std::int64_t Magnitude = 0;
  for (; I < S.size(); ++I) {
    if (S[I] < '0' || S[I] > '9') return false;
    Magnitude = Magnitude * 10 + (S[I] - '0');
    // Stops before Magnitude can overflow, yet admits 2147483648, which is valid only with a
    // minus; the test after the loop rejects it as a positive number. Value is left alone on
    // failure.
    if (Magnitude > 2147483648LL) return false;
  }
  const std::int64_t Signed = Negative ? -Magnitude : Magnitude;
  if (Signed > 2147483647LL) return false;
  Value = static_cast<std::int32_t>(Signed);
  return true;
}

std::int32_t StrToInt(const std::string& S) {
  std::int32_t Value;
  if (!TryStrToInt(S, Value)) throw EConvertError("'" + S + "' is not a valid integer value");
  return Value;
}

std::int32_t StrToIntDef(const std::string& S, std::int32_t Default) {
  std::int32_t Value;
  return TryStrToInt(S, Value) ? Value : Default;
}

// Blanks around the number are skipped, but none may stand inside it. Thousand separators are not
// accepted.
bool TryStrToFloat(const std::string& S, long double& Value) {
  const char Sep = FormatSettings().DecimalSeparator;
  std::size_t I = 0, End = S.size();
  while (I < End && IsBlank(S[I])) ++I;
  while (End > I && IsBlank(S[End - 1])) --End;
  std::string Plain;  // the number with a point, for the C library
  if (I < End && (S[I] == '+' || S[I] == '-')) Plain += S[I++];
  int Mantissa = 0;
  bool Point = false;
  for (; I < End; ++I) {
    const char C = S[I];
    if (C >= '0' && C <= '9') {
      Plain += C;
      ++Mantissa;
    } else if (C == Sep && !Point) {
      Plain += '.';
      Point = true;
    } else {
      break;
    }
  }
  // At least one digit is needed on either side of the separator: with a point as separator, ".5"
  // and "5." pass, "." does not.
  if (Mantissa == 0) return false;
  if (I < End && (S[I] == 'e' || S[I] == 'E')) {
    Plain += 'e';
    ++I;
    if (I < End && (S[I] == '+' || S[I] == '-')) Plain += S[I++];
    int ExponentDigits = 0;
    for (; I < End && S[I] >= '0' && S[I] <= '9'; ++I, ++ExponentDigits) Plain += S[I];
    if (ExponentDigits == 0) return false;
  }
  if (I != End) return false;
  Value = std::strtold(Plain.c_str(), nullptr);
  // Rejects well-formed text whose value is too large, such as 1E9999.
  return std::isfinite(Value);
}

long double StrToFloat(const std::string& S) {
  long double Value;
  if (!TryStrToFloat(S, Value)) throw EConvertError("'" + S + "' is not a valid floating point value");
  return Value;
}
