// Integer and floating-point texts, with the decimal separator of the locale.
#pragma once

#include <cstdint>
#include <string>

struct TFormatSettings {
  char DecimalSeparator;
  char ThousandSeparator;
};

// The process-wide settings, taken from the user's locale on first use;
// tests and callers may change them.
TFormatSettings& FormatSettings();

enum TFloatFormat : std::uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber };

std::string IntToStr(std::int64_t Value);
std::string IntToHex(std::int64_t Value, int Digits);

// Decimal integer text: optional blanks, an optional sign, digits, nothing after.
// Raises EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string& S);
std::int32_t StrToIntDef(const std::string& S, std::int32_t Default);
bool TryStrToInt(const std::string& S, std::int32_t& Value);

// General format with 15 significant digits.
std::string FloatToStr(long double Value);
std::string FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits);

// Accepts only the locale's decimal separator; raises EConvertError
// "'<text>' is not a valid floating point value".
long double StrToFloat(const std::string& S);
bool TryStrToFloat(const std::string& S, long double& Value);
