/*
 * Checks the small colour, rounding, swapping and bit helpers against literal values, and the
 * colour space conversions against a second computation of the same formulas. LabOf and RGBOf give
 * a double-precision reference, still unrounded, and ExpectStepOf turns it into a whole number
 * with the step the test names, allowing a difference of one only beside a boundary. A
 * parameterized suite then compares all 256 × 256 × 256 colours exactly with an extended-precision
 * version, both one by one and in rows. The grey weights are global, so the test that changes them
 * restores them.
 */
#include "iepixelhelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "iebits.h"

namespace {

TEST(PixelHelpers, RecordsKeepTheirByteOrder) {
  // The arguments come as red, green, blue, but the record stores blue first, so red lands in the
  // last byte.
  const TIEColorBGR Red = MakeColorBGR(255, 0, 0);
  std::uint8_t Bytes[3];
  std::memcpy(Bytes, &Red, 3);
  EXPECT_EQ(Bytes[0], 0);
  EXPECT_EQ(Bytes[1], 0);
  EXPECT_EQ(Bytes[2], 255);

  const std::uint32_t Cmyk = MakeCMYK(1, 2, 3, 4);
  // The first argument goes to the lowest byte and the fourth to the highest.
  EXPECT_EQ(Cmyk, 0x04030201u);
  TIEColorCMYK Record;
  std::memcpy(&Record, &Cmyk, 4);  // the value's bytes are the record on little-endian machines
  EXPECT_EQ(Record, (TIEColorCMYK{1, 2, 3, 4}));

  const TIEColorRGB48 Deep{0x1122, 0x3344, 0x5566};
  std::uint16_t Words[3];
  std::memcpy(Words, &Deep, 6);
  EXPECT_EQ(Words[0], 0x1122);  // red first, unlike TIEColorBGR
  EXPECT_EQ(Words[2], 0x5566);
}

TEST(PixelHelpers, GreyUsesTheLibraryWeights) {
  EXPECT_EQ(ColorBGRToGray(MakeColorBGR(255, 255, 255)), 255);
  // The weights are percentages and the result is cut, not rounded: 255 × 71 / 100 = 181.05 gives
  // 181, 255 × 21 / 100 = 53.55 gives 53, and 255 × 8 / 100 = 20.4 gives 20.
  EXPECT_EQ(ColorBGRToGray(MakeColorBGR(0, 255, 0)), 181);
  EXPECT_EQ(ColorBGRToGray(MakeColorBGR(255, 0, 0)), 53);
  EXPECT_EQ(ColorBGRToGray(MakeColorBGR(0, 0, 255)), 20);
  const TIEGrayWeights Saved = IEGrayWeights;
  // With the whole weight on the third component the result is the blue value, which fixes the
  // order of the weights as red, green, blue.
  IEGrayWeights = {0, 0, 100};
  EXPECT_EQ(ColorBGRToGray(MakeColorBGR(10, 20, 30)), 30);
  IEGrayWeights = {255, 255, 255};  // the largest weights cannot overflow
  // This is 195075 / 100 = 1950, so weights adding up to more than 100 give a result beyond a
  // byte, and it is not limited.
  EXPECT_EQ(ColorBGRToGray(MakeColorBGR(255, 255, 255)), 255 * 765 / 100);
  IEGrayWeights = Saved;
}

TEST(PixelHelpers, FrameworkColoursConvertBothWays) {
  // A TColor keeps red in its lowest byte, the reverse of the usual hexadecimal notation, so red
  // 0x12 ends up on the right.
  EXPECT_EQ(ColorBGRToTColor(MakeColorBGR(0x12, 0x34, 0x56)), 0x563412);
  EXPECT_EQ(TColorToColorBGR(0x563412), MakeColorBGR(0x12, 0x34, 0x56));
  EXPECT_EQ(TColorToColorBGR(clRed), MakeColorBGR(255, 0, 0));
  // The ARGB form has red above green and blue, with the given alpha in the top byte.
  EXPECT_EQ(TColorToARGB(0x563412, 0x80), 0x80123456u);
  // A system colour gives its current value, not the bytes of its index.
  const TColor Shadow = ColorToRGB(clBtnShadow);
  const TIEColorBGR Resolved = TColorToColorBGR(clBtnShadow);
  EXPECT_EQ(ColorBGRToTColor(Resolved), Shadow);
  // Masking off the top byte leaves just the index, which a conversion without the lookup would
  // take for a colour.
  EXPECT_NE(ColorBGRToTColor(Resolved), clBtnShadow & 0xFFFFFF);
  EXPECT_EQ(TColorToARGB(clBtnShadow, 0xFF), 0xFF000000u | static_cast<std::uint32_t>(Resolved.r) << 16 |
                                                 static_cast<std::uint32_t>(Resolved.g) << 8 | Resolved.b);
}

TEST(PixelHelpers, ComparisonsAndClamps) {
  EXPECT_TRUE(SameColorBGR({1, 2, 3}, {1, 2, 3}));
  EXPECT_FALSE(SameColorBGR({1, 2, 3}, {1, 2, 4}));
  EXPECT_EQ(MinOf(-3, 2), -3);
  EXPECT_EQ(MaxOf(-3, 2), 2);
  // Equal values answer B: visible with the two zeros.
  EXPECT_TRUE(std::signbit(MinOfFloat(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(MaxOfFloat(-0.0, 0.0)));
  EXPECT_EQ(MinOfFloat(1.5, 2.5), 1.5);
  EXPECT_EQ(MaxOfFloat(1.5, 2.5), 2.5);

  EXPECT_EQ(ClampInt(5, 10, 20), 10);
  EXPECT_EQ(ClampInt(25, 10, 20), 20);
  EXPECT_EQ(ClampInt(15, 10, 20), 15);
  EXPECT_EQ(ClampInt(15, 20, 10), 20);  // an empty range gives Low
  EXPECT_EQ(ClampByte(-3), 0);
  EXPECT_EQ(ClampByte(300), 255);
  EXPECT_EQ(ClampByte(77), 77);
}

TEST(PixelHelpers, CeilAndFloorGoAwayFromTruncOnlyWithAFraction) {
  // Both signs are needed because a conversion to integer cuts towards zero: -2.1 becomes -2,
  // which is already its ceiling, while the floor has to go one further to -3. The tiny values
  // show that no tolerance is applied.
  const struct {
    long double X;
    std::int32_t Ceil, Floor;
  } Cases[] = {
      {2.1L, 3, 2},
      {-2.1L, -2, -3},
      {2.9L, 3, 2},
      {-2.9L, -2, -3},
      {3.0L, 3, 3},
      {-3.0L, -3, -3},
      {0.0L, 0, 0},
      {1e-18L, 1, 0},
      {-1e-18L, 0, -1},
      // Beyond 32 bits the results are limited to them.
      {3e9L, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
      {-3e9L, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(CeilToInt(C.X), C.Ceil) << static_cast<double>(C.X);
    EXPECT_EQ(FloorToInt(C.X), C.Floor) << static_cast<double>(C.X);
  }
  // Every comparison with a NaN is false, so limits alone would not catch it; its result is zero.
  EXPECT_EQ(CeilToInt(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(PixelHelpers, SwapsExchangeAndOrderCorners) {
  std::int32_t A = 1, B = 2;
  SwapInts(A, B);
  EXPECT_EQ(A, 2);
  EXPECT_EQ(B, 1);
  std::uint8_t C = 7, D = 9;
  SwapBytes(C, D);
  EXPECT_EQ(C, 9);
  EXPECT_EQ(D, 7);
  std::int32_t X1 = 10, Y1 = 1, X2 = 0, Y2 = 5;
  // Each axis is ordered by itself: the X values 10 and 0 change places while the Y values 1 and 5
  // stay.
  OrderCorners(X1, Y1, X2, Y2);
  EXPECT_EQ(X1, 0);
  EXPECT_EQ(Y1, 1);
  EXPECT_EQ(X2, 10);
  EXPECT_EQ(Y2, 5);

  EXPECT_EQ(SwapWordIf(0x1234, true), 0x3412);
  EXPECT_EQ(SwapWordIf(0x1234, false), 0x1234);
  EXPECT_EQ(SwapDWordIf(0x12345678u, true), 0x78563412u);
  EXPECT_EQ(SwapDWordIf(0x12345678u, false), 0x12345678u);
}

TEST(PixelHelpers, RowBitsAreMostSignificantFirst) {
  std::uint8_t Row[2] = {0, 0x40};
  EXPECT_EQ(GetRowBit(Row, 9), 64);  // byte 1, mask 64: the byte masked, not 1
  EXPECT_EQ(GetRowBit(Row, 8), 0);
  // Pixel 0 is mask 0x80 of byte 0 and pixel 15 is mask 0x01 of byte 1. The 0x40 already there
  // must survive, which gives 0x41.
  SetRowBit(Row, 0, true);
  SetRowBit(Row, 15, true);
  EXPECT_EQ(Row[0], 0x80);
  EXPECT_EQ(Row[1], 0x41);
  SetRowBit(Row, 9, false);
  EXPECT_EQ(Row[1], 0x01);
  SetRowBit(Row, 15, false);
  SetRowBit(Row, 0, false);
  EXPECT_EQ(Row[0], 0);
  EXPECT_EQ(Row[1], 0);
}

// The conversions of the library's formulas, computed a second way (double
// precision, the C library's powers) to check the extended-precision code.
// Each channel is returned before its final truncation or rounding.
struct TLabReference {
  double L, A, B;
};

// Goes from sRGB through linear light and XYZ to Lab. L is stretched from 0..100 to 0..255 to
// match the stored byte, while a and b keep their own scale.
TLabReference LabOf(int R, int G, int B) {
  auto Linear = [](int C) {
    const double V = C / 255.0;
    return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  // Near zero a straight line replaces the cube root. The two pieces meet at the threshold, where
  // both give about 0.2069.
  auto F = [](double T) { return T > 0.008856 ? std::cbrt(T) : 7.787 * T + 16.0 / 116.0; };
  const double Rl = Linear(R), Gl = Linear(G), Bl = Linear(B);
  const double X = 0.412453 * Rl + 0.35758 * Gl + 0.180423 * Bl;
  const double Y = 0.212671 * Rl + 0.71516 * Gl + 0.072169 * Bl;
  const double Z = 0.019334 * Rl + 0.119193 * Gl + 0.950227 * Bl;
  const double L = Y > 0.008856 ? 116 * F(Y) - 16 : 903.3 * Y;
  // X and Z are divided by their values for white, and Y needs no division because its white is 1.
  // Greys therefore get three nearly equal F values, and a and b close to zero.
  return {L * 255 / 100, 500 * (F(X / 0.95047) - F(Y)), 200 * (F(Y) - F(Z / 1.08883))};
}

struct TRGBReference {
  double R, G, B;
};

// The way back from the stored bytes to unrounded channels. Many Lab triples lie outside the RGB
// range, so the results may be below 0 or above 255.
TRGBReference RGBOf(int L, int A, int B) {
  // The cube itself tells which piece of the forward function applied; 0.13793103448 is its
  // constant 16 / 116.
  auto Inverse = [](double F) { return F * F * F > 0.008856 ? F * F * F : (F - 0.13793103448) / 7.787; };
  // Negative values take the linear branch, so the power never gets a negative base.
  auto Gamma = [](double V) { return 255 * (V <= 0.0031308 ? 12.92 * V : 1.055 * std::pow(V, 1 / 2.4) - 0.055); };
  const double Fy = (L * 100.0 / 255 + 16) / 116;
  const double X = 0.95047 * Inverse(Fy + A / 500.0);
  const double Y = Inverse(Fy);
  const double Z = 1.08883 * Inverse(Fy - B / 200.0);
  return {Gamma(3.2406 * X - 1.5372 * Y - 0.4986 * Z), Gamma(-0.9689 * X + 1.8758 * Y + 0.0415 * Z),
          Gamma(0.0557 * X - 0.2040 * Y + 1.0570 * Z)};
}

// Within a hair of a step of Step(V) the two precisions may fall either side.
template <typename TStep>
void ExpectStepOf(int Actual, double Reference, TStep Step, const char* What) {
  const int Exact = Step(Reference);
  // A reference of 127.99999999 truncates to 127, but 1e-7 more gives 128. The value then counts
  // as lying on a boundary, and a neighbour of 127 is accepted too.
  if (Step(Reference + 1e-7) != Exact || Step(Reference - 1e-7) != Exact) {
    EXPECT_NEAR(Actual, Exact, 1) << What << " " << Reference;
  } else {
    EXPECT_EQ(Actual, Exact) << What << " " << Reference;
  }
}

int Trunc(double V) { return static_cast<int>(V); }
// Keeps the low eight bits as a signed byte, so 130.5 becomes -126 instead of being limited to
// 127.
int LowByte(double V) { return static_cast<std::int8_t>(static_cast<int>(V)); }
int RoundedByte(double V) {
  // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2. The limits apply
  // after rounding.
  const double R = std::nearbyint(V);
  return R < 0 ? 0 : R > 255 ? 255 : static_cast<int>(R);
}

TEST(PixelHelpers, RGBToCIELabFollowsTheFormulasOverAGrid) {
  // Steps of 15 meet both 0 and 255 and give 18 values a channel, 5832 colours in all.
  for (int R = 0; R <= 255; R += 15) {
    for (int G = 0; G <= 255; G += 15) {
      for (int B = 0; B <= 255; B += 15) {
        const TIELabColor Lab = RGBToCIELab(
            MakeColorBGR(static_cast<std::uint8_t>(R), static_cast<std::uint8_t>(G), static_cast<std::uint8_t>(B)));
        const TLabReference Want = LabOf(R, G, B);
        SCOPED_TRACE(testing::Message() << R << "," << G << "," << B);
        ExpectStepOf(Lab.l, Want.L, Trunc, "L");
        ExpectStepOf(Lab.a, Want.A, LowByte, "a");
        ExpectStepOf(Lab.b, Want.B, LowByte, "b");
      }
    }
  }
}

TEST(PixelHelpers, CIELabToRGBFollowsTheFormulasOverAGrid) {
  for (int L = 0; L <= 255; L += 5) {
    // The range of 255 is 15 steps of 17, so both ends of the signed byte are tried.
    for (int A = -128; A <= 127; A += 17) {
      for (int B = -128; B <= 127; B += 17) {
        const TIEColorBGR Color =
            CIELabToRGB({static_cast<std::uint8_t>(L), static_cast<std::int8_t>(A), static_cast<std::int8_t>(B)});
        const TRGBReference Want = RGBOf(L, A, B);
        SCOPED_TRACE(testing::Message() << L << "," << A << "," << B);
        ExpectStepOf(Color.r, Want.R, RoundedByte, "R");
        ExpectStepOf(Color.g, Want.G, RoundedByte, "G");
        ExpectStepOf(Color.b, Want.B, RoundedByte, "B");
      }
    }
  }
}

TEST(PixelHelpers, LabOfKnownColours) {
  // Published CIE L*a*b* of the sRGB primaries: red 53.23, 80.11, 67.22; green
  // 87.74, -86.18, 83.18; blue 32.30, 79.20, -107.86; L* scaled by 2.55.
  const struct {
    // The expected values are the listed ones cut towards zero: red has 53.23 × 2.55 = 135.7,
    // stored as 135, and the b of blue is -107, not -108.
    TIEColorBGR Color;
    TIELabColor Lab;
  } Cases[] = {
      {MakeColorBGR(0, 0, 0), {0, 0, 0}},        {MakeColorBGR(255, 255, 255), {255, 0, 0}},
      {MakeColorBGR(255, 0, 0), {135, 80, 67}},  {MakeColorBGR(0, 255, 0), {223, -86, 83}},
      {MakeColorBGR(0, 0, 255), {82, 79, -107}},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(RGBToCIELab(C.Color), C.Lab) << int{C.Color.r} << "," << int{C.Color.g} << "," << int{C.Color.b};
  }
  EXPECT_EQ(CIELabToRGB({0, 0, 0}), MakeColorBGR(0, 0, 0));
  EXPECT_EQ(CIELabToRGB({255, 0, 0}), MakeColorBGR(255, 255, 255));
}

TEST(PixelHelpers, LabLUsesTheWholeByteRange) {
  // Grey 119 has L* 50.04, stored as Trunc(127.6) = 127.
  EXPECT_EQ(RGBToCIELab(MakeColorBGR(119, 119, 119)).l, 127);
  // The byte 127 reads back as L* 49.8, a grey of 118.
  EXPECT_EQ(CIELabToRGB({127, 0, 0}), MakeColorBGR(118, 118, 118));
}

// The formulas of RGBToCIELab word for word, in extended precision with the
// power function for every cube root: each of its results, to the bit.
class LabOfEveryColour : public testing::TestWithParam<int> {
 protected:
  static TIELabColor ExtendedFormulaLab(TIEColorBGR Color) {
    // The 256 powers are computed once, on the first call; each block of the suite asks for over
    // two million colours.
    static const auto Linear = [] {
      std::array<long double, 256> Values{};
      for (int C = 0; C < 256; ++C) {
        const long double V = C / 255.0L;
        Values[static_cast<std::size_t>(C)] = V <= 0.03928L ? V / 12.92L : IEPower((V + 0.055L) / 1.055L, 2.4L);
      }
      return Values;
    }();
    auto F = [](long double T) { return T > 0.008856L ? IEPower(T, 1 / 3.0L) : 7.787L * T + 16 / 116.0L; };
    const long double R = Linear[Color.r], G = Linear[Color.g], B = Linear[Color.b];
    const long double X = 0.412453L * R + 0.35758L * G + 0.180423L * B;
    const long double Y = 0.212671L * R + 0.71516L * G + 0.072169L * B;
    const long double Z = 0.019334L * R + 0.119193L * G + 0.950227L * B;
    // The division by 1.0 changes nothing and stands for the white value of Y, beside those of X
    // and Z.
    const long double FX = F(X / 0.95047L), FY = F(Y / 1.0L), FZ = F(Z / 1.08883L);
    const long double L = Y > 0.008856L ? 116 * FY - 16 : 903.3L * Y;
    auto Trunc = [](long double V) { return static_cast<std::int32_t>(V); };
    // The fraction is cut while the value is still wide; narrowing to a byte comes afterwards.
    return {static_cast<std::uint8_t>(Trunc(L * 255 / 100)), static_cast<std::int8_t>(Trunc(500 * (FX - FY))),
            static_cast<std::int8_t>(Trunc(200 * (FY - FZ)))};
  }
};

// Every colour, alone and in rows, in blocks of 32 reds so that the shards
// share the work.
TEST_P(LabOfEveryColour, EqualsTheExtendedFormula) {
  int Differing = 0;
  std::array<TIEColorBGR, 256> Row{};
  // The row function writes three bytes a colour, in the order l, a, b. The last two are signed
  // values in unsigned storage, hence the casts when they are read back.
  std::array<std::uint8_t, 3 * 256> RowLab{};
  for (int R = GetParam(); R < GetParam() + 32; ++R) {
    for (int G = 0; G < 256; ++G) {
      for (int B = 0; B < 256; ++B) {
        Row[static_cast<std::size_t>(B)] =
            MakeColorBGR(static_cast<std::uint8_t>(R), static_cast<std::uint8_t>(G), static_cast<std::uint8_t>(B));
      }
      RGBToCIELabRow(Row.data(), 256, RowLab.data());
      for (std::size_t B = 0; B < 256; ++B) {
        const TIELabColor Want = ExtendedFormulaLab(Row[B]), Alone = RGBToCIELab(Row[B]);
        const TIELabColor InRow{RowLab[3 * B], static_cast<std::int8_t>(RowLab[3 * B + 1]),
                                static_cast<std::int8_t>(RowLab[3 * B + 2])};
        // The counter moves only for a colour that differs, and it goes on after the tenth. A
        // general error thus prints ten lines a block, while the final check still shows its full
        // extent.
        if ((Alone != Want || InRow != Want) && ++Differing <= 10) {
          ADD_FAILURE() << R << "," << G << "," << B << ": " << int{Alone.l} << " " << int{Alone.a} << " "
                        << int{Alone.b} << " alone, " << int{InRow.l} << " " << int{InRow.a} << " " << int{InRow.b}
                        << " in a row, want " << int{Want.l} << " " << int{Want.a} << " " << int{Want.b};
        }
      }
    }
  }
  EXPECT_EQ(Differing, 0);
}

// The parameters are 0, 32 and so on up to 224, eight blocks that cover each red once.
INSTANTIATE_TEST_SUITE_P(Reds, LabOfEveryColour, testing::Range(0, 256, 32));

TEST(PixelHelpers, YCbCrToRGBTruncatesAndLimits) {
  // In the fourth row Cb is 127 above its neutral 128, so blue is 100 + 1.772 × 127 = 325, limited
  // to 255. Red stays at 100 because Cr is neutral.
  const struct {
    std::uint8_t Y, Cb, Cr;
    TIEColorBGR Color;
  } Cases[] = {
      {0, 128, 255, MakeColorBGR(178, 0, 0)},  // 1.402 × 127 = 178.05; G negative
      {128, 128, 128, MakeColorBGR(128, 128, 128)},
      {255, 0, 0, MakeColorBGR(75, 255, 28)},  // 255 − 179.5; 255 + 45.3 + 91.4; 255 − 226.8
      {100, 255, 128, MakeColorBGR(100, 56, 255)},
      {100, 120, 140, MakeColorBGR(116, 94, 85)},  // 116.8, 94.2, 85.8
  };
  for (const auto& C : Cases) {
    TIEColorBGR Color{};
    YCbCrToRGB(Color, C.Y, C.Cb, C.Cr);
    EXPECT_EQ(Color, C.Color) << int{C.Y} << "," << int{C.Cb} << "," << int{C.Cr};
  }
}

}  // namespace
