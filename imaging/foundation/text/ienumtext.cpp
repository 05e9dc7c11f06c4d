/*
 * Converts between floating-point numbers and text when the decimal separator in the text may
 * differ from the locale's. Both functions lean on the locale-bound conversions of numtext.h and
 * adjust separators around them: reading tries the text as given and then once more with one
 * separator exchanged, writing formats first and then turns the separator into a point. They keep
 * no state of their own, but the result of the writing direction depends on the format settings at
 * the time of the call.
 */
#include "ienumtext.h"

#include <algorithm>

#include "numtext.h"

// Tries the untouched text first, so a text valid in the user's locale keeps its meaning there;
// the exchange is only a second chance. If a comma is the separator, "2.5" fails at first and is
// tried again as "2,5".
long double StrToFloatAnySep(const std::string& Text, long double Default) {
  // Left without a start value, so it may be read only after a conversion has reported success;
  // both returns keep to that.
  long double Value;
  if (TryStrToFloat(Text, Value)) return Value;
  std::string Other = Text;
  // The comma is looked for first and a single character is changed. A text holding both signs,
  // such as "1.234,5", becomes "1.234.5" and its point stays as it was.
  if (const auto Comma = Other.find(','); Comma != std::string::npos) {
    Other[Comma] = '.';
  } else if (const auto Point = Other.find('.'); Point != std::string::npos) {
    Other[Point] = ',';
  }
  // A text with neither sign arrives here unchanged and is tried a second time with the same
  // outcome, so it ends in Default, as an empty text does if it doesn't convert.
  return TryStrToFloat(Other, Value) ? Value : Default;
}

std::string FloatToStrWithPoint(long double Value) {
  std::string Text = FloatToStr(Value);
  // Read at each call rather than kept, so a change of the settings takes effect with the next
  // number.
  const char Separator = FormatSettings().DecimalSeparator;
  // Replaces commas as well as the current separator, wherever they occur, so "2,5" becomes "2.5"
  // even if the settings name some other character. A text that already uses a point passes
  // through unchanged.
  std::replace_if(
      Text.begin(), Text.end(), [Separator](char C) { return C == ',' || C == Separator; }, '.');
  return Text;
}
