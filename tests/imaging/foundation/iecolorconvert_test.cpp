/*
 * Checks the row conversion and the single-pixel CMYK helpers against reference formulas written
 * out here. The KnownPairs table drives the main test, and the pairs it does not list must leave
 * both buffers untouched. Output buffers are often filled with 0xA5 beforehand, so a stray write
 * shows. The tests share a fixture because the conversion depends on global settings: colour
 * management is off unless a test turns it on, and each row is converted with null profiles.
 */
#include "iecolorconvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// The plain formulas, with no profiles and the library's grey weights.
class ColorConvert : public testing::Test {
 protected:
  // These settings are globals of the library. They are saved before being overwritten so that
  // TearDown can put them back, since a test that changes the weights or turns profiles on would
  // otherwise alter the results of later tests.
  void SetUp() override {
    SavedCMYK = IECMYKColorManagement;
    SavedInput = IEInputColorManagement;
    SavedWeights = IEGrayWeights;
    IECMYKColorManagement = false;
    IEInputColorManagement = false;
    IEGrayWeights = IEDefaultGrayWeights;
  }
  void TearDown() override {
    IECMYKColorManagement = SavedCMYK;
    IEInputColorManagement = SavedInput;
    IEGrayWeights = SavedWeights;
  }

  bool SavedCMYK = false;
  bool SavedInput = false;
  TIEGrayWeights SavedWeights{};
};

// References written from the formulas; D is a B,G,R pixel unless stated.
void WriteBGR(std::uint8_t* D, int R, int G, int B) {
  D[0] = static_cast<std::uint8_t>(B);
  D[1] = static_cast<std::uint8_t>(G);
  D[2] = static_cast<std::uint8_t>(R);
}

// Inks stored as 255 - ink: R = c × k div 255 and so on.
void ReferenceStoredCMYKToBGR(const std::uint8_t* S, std::uint8_t* D) {
  // The products are formed as int, so 255 * 255 fits, and the division drops the fraction: a
  // stored ink of 128 with a stored black of 128 gives 16384 / 255 = 64.
  WriteBGR(D, S[0] * S[3] / 255, S[1] * S[3] / 255, S[2] * S[3] / 255);
}

// The largest channel becomes the stored black and the others are scaled up to it. R 100, G 50, B
// 0 gives K 100 and the inks 255, 127 (12750 / 100, cut) and 0.
void ReferenceBGRToStoredCMYK(const std::uint8_t* S, std::uint8_t* D) {
  const int R = S[2], G = S[1], B = S[0];
  int K = std::max({R, G, B});
  // Black has no largest channel to divide by. With K raised to 1 it is stored as 0, 0, 0, 1,
  // which still converts back to 0, 0, 0.
  if (K == 0) K = 1;
  D[0] = static_cast<std::uint8_t>(R * 255 / K);
  D[1] = static_cast<std::uint8_t>(G * 255 / K);
  D[2] = static_cast<std::uint8_t>(B * 255 / K);
  D[3] = static_cast<std::uint8_t>(K);
}

int TruncClamp(long double Value) {
  const auto T = static_cast<int>(std::trunc(Value));
  return T < 0 ? 0 : T > 255 ? 255 : T;
}

void ReferenceYCbCrToBGR(const std::uint8_t* S, std::uint8_t* D) {
  const long double Y = S[0], Cb = S[1] - 128, Cr = S[2] - 128;
  WriteBGR(D, TruncClamp(Y + 1.402L * Cr), TruncClamp(Y - 0.34414L * Cb - 0.71414L * Cr), TruncClamp(Y + 1.772L * Cb));
}

// Strides are bytes per pixel, and Reference converts exactly one pixel. It is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct TPair {
  TIERowColorFormat Src;
  TIERowColorFormat Dst;
  int SrcStride;
  int DstStride;
  void (*Reference)(const std::uint8_t* S, std::uint8_t* D);
};

// Every pair the conversion knows. Lab goes through the pixel helpers of its own.
const TPair KnownPairs[] = {
    {ierfRGB, ierfBGR, 3, 3, [](const std::uint8_t* S, std::uint8_t* D) { WriteBGR(D, S[0], S[1], S[2]); }},
    {ierfBGR, ierfBGR, 3, 3, [](const std::uint8_t* S, std::uint8_t* D) { std::memcpy(D, S, 3); }},
    {ierfBGR, ierfCMYKInverted, 3, 4, ReferenceBGRToStoredCMYK},
    {ierfBGR, ierfCIELab, 3, 3,
     [](const std::uint8_t* S, std::uint8_t* D) {
       // The expected value comes from the library's own pixel helper, so this entry proves that
       // rows and single pixels agree, not that the Lab formula itself is right.
       const TIELabColor Lab = RGBToCIELab(TIEColorBGR{S[0], S[1], S[2]});
       std::memcpy(D, &Lab, 3);
     }},
    {ierfBGR, ierfGray, 3, 1,
     [](const std::uint8_t* S, std::uint8_t* D) {
       // The weights add up to 100, so white stays 255. They match only while the default weights
       // set in SetUp are in force.
       D[0] = static_cast<std::uint8_t>((S[2] * 21 + S[1] * 71 + S[0] * 8) / 100);
     }},
    {ierfCMYKInverted, ierfBGR, 4, 3, ReferenceStoredCMYKToBGR},
    {ierfCMYKPlainStride6, ierfBGR, 6, 3,
     [](const std::uint8_t* S, std::uint8_t* D) {
       // Turns plain inks into the stored form and reuses that formula. Bytes 4 and 5 of each
       // pixel take no part in the colour.
       const std::uint8_t Stored[4] = {static_cast<std::uint8_t>(255 - S[0]), static_cast<std::uint8_t>(255 - S[1]),
                                       static_cast<std::uint8_t>(255 - S[2]), static_cast<std::uint8_t>(255 - S[3])};
       ReferenceStoredCMYKToBGR(Stored, D);
     }},
    {ierfCIELab, ierfBGR, 3, 3,
     [](const std::uint8_t* S, std::uint8_t* D) {
       // The second and third bytes are signed in Lab, so a row byte of 200 stands for -56.
       const TIEColorBGR Color =
           CIELabToRGB(TIELabColor{S[0], static_cast<std::int8_t>(S[1]), static_cast<std::int8_t>(S[2])});
       std::memcpy(D, &Color, 3);
     }},
    {ierfRGB48, ierfBGR, 6, 3, [](const std::uint8_t* S, std::uint8_t* D) { WriteBGR(D, S[1], S[3], S[5]); }},
    {ierfRGB48BigEndian, ierfBGR, 6, 3, [](const std::uint8_t* S, std::uint8_t* D) { WriteBGR(D, S[0], S[2], S[4]); }},
    {ierfYCbCr, ierfBGR, 3, 3, ReferenceYCbCrToBGR},
};

// Random pixels, then every pixel made of one repeated byte value.
TBytes SampleRow(int Stride, int Count) {
  // The seed depends only on the arguments, so a failing row comes out the same on the next run.
  std::mt19937 Random(Stride * 7919 + Count);
  TBytes Row(static_cast<std::size_t>(Stride * Count));
  for (auto& B : Row) B = static_cast<std::uint8_t>(Random());
  // Overwrites the start of the row: pixel V gets the value V in each of its bytes. A row of 4096
  // pixels covers all 256 values and keeps 3840 random pixels; a row of 16 covers only 0 to 15.
  for (int V = 0; V < 256 && V < Count; ++V) std::memset(Row.data() + V * Stride, V, static_cast<std::size_t>(Stride));
  return Row;
}

TEST_F(ColorConvert, EveryKnownPairFollowsItsFormula) {
  constexpr int Count = 4096;
  for (const TPair& Pair : KnownPairs) {
    TBytes Src = SampleRow(Pair.SrcStride, Count);
    // The references read this copy, because one of the formats has its source row changed by the
    // conversion.
    const TBytes Original = Src;
    TBytes Expected(static_cast<std::size_t>(Pair.DstStride * Count));
    for (int I = 0; I < Count; ++I) Pair.Reference(&Original[I * Pair.SrcStride], &Expected[I * Pair.DstStride]);
    // One byte past the row shows an overrun.
    TBytes Dst(Expected.size() + 1, 0xA5);
    ConvertColorRow(Src.data(), Pair.Src, Dst.data(), Pair.Dst, Count, nullptr);
    EXPECT_EQ(Dst.back(), 0xA5) << int(Pair.Src) << " -> " << int(Pair.Dst);
    // The guard byte has been checked and must go before the vectors can be compared whole.
    Dst.pop_back();
    EXPECT_EQ(Dst, Expected) << int(Pair.Src) << " -> " << int(Pair.Dst);
    if (Pair.Src == ierfCMYKPlainStride6) {
      // The inks are inverted in place; the two bytes after them stay.
      for (int I = 0; I < Count; ++I) {
        for (int B = 0; B < 6; ++B) {
          const std::uint8_t Before = Original[I * 6 + B];
          ASSERT_EQ(Src[I * 6 + B], B < 4 ? 255 - Before : Before) << I << ":" << B;
        }
      }
    } else {
      EXPECT_EQ(Src, Original) << int(Pair.Src) << " -> " << int(Pair.Dst);
    }
  }
}

TEST_F(ColorConvert, UnknownPairsWriteNothing) {
  std::set<std::pair<int, int>> Known;
  for (const TPair& Pair : KnownPairs) Known.insert({Pair.Src, Pair.Dst});
  // Runs past the format count on purpose, so that numbers which name no format are tried on both
  // sides too.
  for (int Src = 0; Src <= IERowColorFormatCount + 1; ++Src) {
    for (int Dst = 0; Dst <= IERowColorFormatCount + 1; ++Dst) {
      if (Known.count({Src, Dst}) != 0) continue;
      // Six bytes is the widest stride in KnownPairs, so 16 pixels of any listed format fit in
      // both buffers.
      TBytes Source = SampleRow(6, 16);
      const TBytes Original = Source;
      TBytes Dest(6 * 16, 0xA5);
      ConvertColorRow(Source.data(), static_cast<TIERowColorFormat>(Src), Dest.data(),
                      static_cast<TIERowColorFormat>(Dst), 16, nullptr);
      EXPECT_EQ(Dest, TBytes(6 * 16, 0xA5)) << Src << " -> " << Dst;
      EXPECT_EQ(Source, Original) << Src << " -> " << Dst;
    }
  }
}

TEST_F(ColorConvert, EmptyRowsAndMissingBuffersWriteNothing) {
  TBytes Src = SampleRow(3, 4);
  TBytes Dst(12, 0xA5);
  // The smallest 32-bit value is written as a difference because 2147483648 does not fit an int;
  // the literal would get a wider type and the list would no longer have one element type.
  for (std::int32_t Count : {0, -1, -2147483647 - 1}) {
    ConvertColorRow(Src.data(), ierfRGB, Dst.data(), ierfBGR, Count, nullptr);
  }
  ConvertColorRow(nullptr, ierfRGB, Dst.data(), ierfBGR, 4, nullptr);
  EXPECT_EQ(Dst, TBytes(12, 0xA5));
  // There is no output to compare here: the test passes if the call returns.
  ConvertColorRow(Src.data(), ierfRGB, nullptr, ierfBGR, 4, nullptr);
}

TEST_F(ColorConvert, ByteOrdersOf48BitRows) {
  // All six bytes differ, so taking the wrong half of a word or the wrong channel shows. The
  // const_cast below is allowed only because these two formats leave their source unchanged.
  const std::uint8_t Words[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  std::uint8_t LittleEndian[3] = {};
  std::uint8_t BigEndian[3] = {};
  ConvertColorRow(const_cast<std::uint8_t*>(Words), ierfRGB48, LittleEndian, ierfBGR, 1, nullptr);
  ConvertColorRow(const_cast<std::uint8_t*>(Words), ierfRGB48BigEndian, BigEndian, ierfBGR, 1, nullptr);
  // Words R 0x3412, G 0x7856, B 0xBC9A: the high bytes.
  EXPECT_EQ((TBytes{LittleEndian, LittleEndian + 3}), (TBytes{0xBC, 0x78, 0x34}));
  // Words R 0x1234, G 0x5678, B 0x9ABC.
  EXPECT_EQ((TBytes{BigEndian, BigEndian + 3}), (TBytes{0x9A, 0x56, 0x12}));
}

TEST_F(ColorConvert, RGBRowsReverseEveryPixelAlsoInPlace) {
  std::uint8_t Row[6] = {1, 2, 3, 4, 5, 6};
  // Source and destination are the same row, so both outer bytes of a pixel must be read before
  // either is written. Otherwise 1, 2, 3 would become 3, 2, 3.
  ConvertColorRow(Row, ierfRGB, Row, ierfBGR, 2, nullptr);
  EXPECT_EQ((TBytes{Row, Row + 6}), (TBytes{3, 2, 1, 6, 5, 4}));
}

TEST_F(ColorConvert, YCbCrIsClampedAtBothEndsOverEveryInput) {
  // Inputs are in Y, Cb, Cr order, but the expected bytes are in the B, G, R order of the output.
  const struct {
    std::uint8_t Y, Cb, Cr;
    std::uint8_t B, G, R;
  } Cases[] = {
      {255, 128, 255, 255, 164, 255},  // R = 433.0 and beyond: 255
      {0, 128, 0, 0, 91, 0},           // R = -179.5: 0; G = 0 + 91.4
      {0, 0, 128, 0, 44, 0},           // B = -226.8: 0; G = 44.05
      {255, 255, 128, 255, 211, 255},  // B = 480: 255; G = 211.3
      {128, 128, 128, 128, 128, 128},
  };
  for (const auto& Case : Cases) {
    std::uint8_t Src[3] = {Case.Y, Case.Cb, Case.Cr};
    std::uint8_t Dst[3] = {};
    ConvertColorRow(Src, ierfYCbCr, Dst, ierfBGR, 1, nullptr);
    EXPECT_EQ((TBytes{Dst, Dst + 3}), (TBytes{Case.B, Case.G, Case.R}))
        << int(Case.Y) << "," << int(Case.Cb) << "," << int(Case.Cr);
  }
  // Every Cb and Cr, at Y values across the range, against the formula.
  TBytes Src(3 * 65536);
  TBytes Dst(3 * 65536);
  TBytes Expected(3 * 65536);
  // Steps of 17 give 16 values that include both ends, as 15 * 17 = 255.
  for (int Y = 0; Y < 256; Y += 17) {
    for (int I = 0; I < 65536; ++I) {
      Src[3 * I] = static_cast<std::uint8_t>(Y);
      // The pixel index holds both chroma bytes: I = 0x1234 gives Cb 0x12 and Cr 0x34, so 65536
      // pixels cover each combination once.
      Src[3 * I + 1] = static_cast<std::uint8_t>(I >> 8);
      Src[3 * I + 2] = static_cast<std::uint8_t>(I);
      ReferenceYCbCrToBGR(&Src[3 * I], &Expected[3 * I]);
    }
    ConvertColorRow(Src.data(), ierfYCbCr, Dst.data(), ierfBGR, 65536, nullptr);
    ASSERT_EQ(Dst, Expected) << "Y " << Y;
  }
}

TEST_F(ColorConvert, GreyFollowsTheLibraryWeights) {
  std::uint8_t Src[3] = {10, 20, 200};  // B, G, R
  std::uint8_t Grey = 0;
  // The weights are percentages in R, G, B order and take effect at the next call. All on red
  // gives 200; half green and half blue gives (20 * 50 + 10 * 50) / 100 = 15.
  IEGrayWeights = TIEGrayWeights{100, 0, 0};
  ConvertColorRow(Src, ierfBGR, &Grey, ierfGray, 1, nullptr);
  EXPECT_EQ(Grey, 200);
  IEGrayWeights = TIEGrayWeights{0, 50, 50};
  ConvertColorRow(Src, ierfBGR, &Grey, ierfGray, 1, nullptr);
  EXPECT_EQ(Grey, 15);
}

TEST_F(ColorConvert, SingleCMYKPixelsWithoutProfiles) {
  // Inks are in the stored form, where 255 means no ink, so four times 255 is white. MakeColorBGR
  // takes red first, despite its name.
  EXPECT_EQ(CMYKToRGB(TIEColorCMYK{255, 255, 255, 255}), MakeColorBGR(255, 255, 255));
  EXPECT_EQ(CMYKToRGB(TIEColorCMYK{0, 0, 0, 0}), MakeColorBGR(0, 0, 0));
  EXPECT_EQ(CMYKToRGB(TIEColorCMYK{255, 128, 0, 255}), MakeColorBGR(255, 128, 0));
  EXPECT_EQ(CMYKToRGB(TIEColorCMYK{255, 128, 0, 128}), MakeColorBGR(128, 64, 0));
  EXPECT_EQ(RGBToCMYK(MakeColorBGR(0, 0, 0)), (TIEColorCMYK{0, 0, 0, 1}));
  EXPECT_EQ(RGBToCMYK(MakeColorBGR(255, 255, 255)), (TIEColorCMYK{255, 255, 255, 255}));
  EXPECT_EQ(RGBToCMYK(MakeColorBGR(255, 0, 0)), (TIEColorCMYK{255, 0, 0, 255}));
  EXPECT_EQ(RGBToCMYK(MakeColorBGR(100, 50, 0)), (TIEColorCMYK{255, 127, 0, 100}));
}

TEST_F(ColorConvert, DamagedOrEmptyCMYKProfileKeepsThePlainFormulas) {
  IECMYKColorManagement = true;
  const std::uint8_t NotDeflate[] = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF};
  const std::uint8_t DeflatedNothing[] = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  for (const auto& [Data, Size] : {std::pair<const void*, int>{DeflatedNothing, int{sizeof DeflatedNothing}},
                                   {NotDeflate, int{sizeof NotDeflate}}}) {
    SetCMYKProfileData(Data, Size);
    EXPECT_FALSE(InitCMYKProfiles());
    // Asked twice, because a failed attempt must not look like success the next time.
    EXPECT_FALSE(InitCMYKProfiles());
    EXPECT_EQ(CMYKToRGB(TIEColorCMYK{255, 128, 0, 255}), MakeColorBGR(255, 128, 0));
    EXPECT_EQ(RGBToCMYK(MakeColorBGR(255, 0, 0)), (TIEColorCMYK{255, 0, 0, 255}));
  }
  // TearDown does not reset the profile data, and the arrays are locals of this test, so it is
  // cleared here.
  SetCMYKProfileData(nullptr, 0);
}

TEST_F(ColorConvert, HookStartsAtTheRowConversion) { EXPECT_EQ(IEConvertColorRowHook, &ConvertColorRow); }

// Copies nothing, whatever its name says; only its address matters, as a hook that differs from
// the row conversion.
void CopyRow(void* /*Src*/, TIERowColorFormat /*SrcFormat*/, void* /*Dst*/, TIERowColorFormat /*DstFormat*/,
             std::int32_t /*Count*/, TIEICCProfiles* /*Profiles*/) {}

// Only the row conversion's own formulas and grids run on several threads; a
// hook in its place might not be made for that.
TEST_F(ColorConvert, RowsConvertOnThreadsOnlyThroughTheRowConversion) {
  EXPECT_TRUE(ColorRowsConvertOnThreads(nullptr));
  IEConvertColorRowHook = CopyRow;
  EXPECT_FALSE(ColorRowsConvertOnThreads(nullptr));
  // The fixture does not restore the hook, and the test above expects it to be the row conversion.
  // The checks before this line are EXPECTs, so a failure still gets here.
  IEConvertColorRowHook = ConvertColorRow;
}

}  // namespace
