/*
 * Pins the conversions between numbers and text in both directions: the exact text written, the
 * texts accepted, and the error raised for the others. The floating point tests set the decimal
 * separator first, because it lives in the shared FormatSettings() and the expected texts depend
 * on it.
 */
#include "numtext.h"

#include <gtest/gtest.h>

#include "exceptions.h"

namespace {

// Runs a test body with a chosen decimal separator and restores the locale's.
class DecimalSeparator {
 public:
  // The old separator is saved before the body overwrites it. The guard has to be a named local,
  // as a temporary would restore it at once.
  explicit DecimalSeparator(char C) : FSaved(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = C;
  }
  ~DecimalSeparator() { FormatSettings().DecimalSeparator = FSaved; }

 private:
  char FSaved;
};

TEST(NumText, IntegerTexts) {
  EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(StrToInt(" -42"), -42);
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
  // A leading space was accepted above, but a trailing one is refused, as is 2147483648, one past
  // the largest value.
  for (const char* Bad : {"", " ", "12a", "2147483648", "1.5", "+", "4 "}) {
    EXPECT_THROW(StrToInt(Bad), EConvertError) << Bad;
  }
  try {
    StrToInt("x1");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'x1' is not a valid integer value");
  }
  EXPECT_EQ(StrToIntDef("zz", 7), 7);
}

TEST(NumText, FloatToStrUsesFifteenDigitsAndTheGeneralRules) {
  DecimalSeparator Point('.');
  const struct {
    long double Value;
    const char* Text;
  } Cases[] = {
      {0, "0"},
      {2.5L, "2.5"},
      {-2.5L, "-2.5"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {0.0001L, "0.0001"},
      {0.00001L, "1E-5"},
      {123456789012345.0L, "123456789012345"},
      {1e15L, "1E15"},
      {1.5e20L, "1.5E20"},
      {100, "100"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FloatToStr(C.Value), C.Text);
  EXPECT_EQ(FloatToStrF(1.23456L, ffFixed, 15, 2), "1.23");
  EXPECT_EQ(FloatToStrF(1.5L, ffFixed, 15, 3), "1.500");
  EXPECT_EQ(FloatToStrF(1234567.891L, ffNumber, 15, 1), "1,234,567.9");
  // The 4 counts significant digits, so 1234.56 rounds to 1.235E3; the 2 gives the exponent two
  // digits.
  EXPECT_EQ(FloatToStrF(1234.56L, ffExponent, 4, 2), "1.235E+03");
}

TEST(NumText, FloatTextsFollowTheLocaleSeparator) {
  DecimalSeparator Comma(',');
  EXPECT_EQ(FloatToStr(2.5L), "2,5");
  EXPECT_EQ(StrToFloat("2,5"), 2.5L);
  EXPECT_THROW(StrToFloat("2.5"), EConvertError);
}

TEST(NumText, StrToFloatParsesTheWholeText) {
  DecimalSeparator Point('.');
  // Unlike StrToInt, this accepts a space after the number too.
  EXPECT_EQ(StrToFloat(" 1.5e3 "), 1500.0L);
  EXPECT_EQ(StrToFloat("-.5"), -0.5L);
  EXPECT_EQ(StrToFloat("7."), 7.0L);
  for (const char* Bad : {"", ".", "1e", "1.2.3", "abc", "1,5"}) {
    EXPECT_THROW(StrToFloat(Bad), EConvertError) << Bad;
  }
  try {
    StrToFloat("q");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'q' is not a valid floating point value");
  }
}

}  // namespace
