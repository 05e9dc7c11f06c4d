/*
 * Converts numbers to text and back while the locale's decimal separator changes. The separator is
 * global state in FormatSettings, so the fixture saves it before a test and restores it
 * afterwards. Reading accepts a point or a comma and falls back on a given default; writing uses a
 * point.
 */
#include "ienumtext.h"

#include <gtest/gtest.h>

#include "numtext.h"

namespace {

// Each test picks the locale's decimal separator; the user's comes back afterwards.
class NumberText : public testing::Test {
 protected:
  void SetUp() override { FSaved = FormatSettings().DecimalSeparator; }
  void TearDown() override { FormatSettings().DecimalSeparator = FSaved; }
  static void UseSeparator(char Separator) { FormatSettings().DecimalSeparator = Separator; }

 private:
  char FSaved = '.';
};

struct TAnySepCase {
  const char* Text;
  long double Value;
};

// No case has this value as its right answer, so a result of -99 means the text was refused.
constexpr long double Default = -99;

TEST_F(NumberText, StrToFloatAnySepReadsBothSeparatorsWithThePoint) {
  UseSeparator('.');
  const TAnySepCase Cases[] = {
      {"1.5", 1.5L},      {"1,5", 1.5L},      {"-2,25", -2.25L}, {" 3 ", 3},           {"1e3", 1000},
      {"1,5e2", 150},     {"abc", Default},   {"", Default},     {"1,234.5", Default},  // tries 1.234.5
      {"1,2,3", Default}, {"1.2.3", Default},
  };
  // The expected values are exact in binary, 1.5 and -2.25 for example, so they can be compared
  // for equality.
  for (const auto& C : Cases) EXPECT_EQ(StrToFloatAnySep(C.Text, Default), C.Value) << C.Text;
}

TEST_F(NumberText, StrToFloatAnySepReadsBothSeparatorsWithTheComma) {
  UseSeparator(',');
  const TAnySepCase Cases[] = {
      {"1,5", 1.5L},      {"1.5", 1.5L}, {"-2.25", -2.25L},    {"1.5e2", 150},
      {"abc", Default},   {"", Default}, {"1.234,5", Default},  // the comma is turned into a point: 1.234.5
      {"1.2.3", Default},
  };
  for (const auto& C : Cases) EXPECT_EQ(StrToFloatAnySep(C.Text, Default), C.Value) << C.Text;
}

TEST_F(NumberText, FloatToStrWithPointWritesAPointWhateverTheLocale) {
  const struct {
    long double Value;
    const char* Text;
  } Cases[] = {
      {2.5L, "2.5"}, {-0.125L, "-0.125"}, {100, "100"}, {0.00001L, "1E-5"}, {1.5e20L, "1.5E20"}, {0, "0"},
  };
  // ';' is neither a point nor a comma, so a result that took over the locale's character would
  // show.
  for (const char Separator : {'.', ',', ';'}) {
    UseSeparator(Separator);
    for (const auto& C : Cases) EXPECT_EQ(FloatToStrWithPoint(C.Value), C.Text) << "separator " << Separator;
  }
}

TEST_F(NumberText, PointTextsReadBackInEitherLocale) {
  for (const char Writer : {'.', ','}) {
    UseSeparator(Writer);
    const std::string Text = FloatToStrWithPoint(1.0L / 3);
    for (const char Reader : {'.', ','}) {
      UseSeparator(Reader);
      // One third has no finite decimal text, so the round trip is held to 1e-15 and not to
      // equality.
      EXPECT_NEAR(static_cast<double>(StrToFloatAnySep(Text, Default)), 1.0 / 3, 1e-15)
          << Text << " read with " << Reader;
    }
  }
}

}  // namespace
