/*
 * Checks BlendPixel, which combines a source colour with a destination colour by a numbered
 * operation and leaves the result in the destination. Operations 0 to 30 treat each channel alone
 * and are compared with a table of results at chosen levels. Operations 31 to 33 replace one
 * channel, 34 to 37 mix hue, saturation and lightness, and other numbers tested change nothing.
 * BlendSoftLight is also tested by itself, since its formula has two branches.
 */
#include "ieblend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Both ends of the range, their neighbours, and the two values around the middle. Limiting,
// division by zero and a change of branch at 128 all show at these levels. Changing the number or
// order of the levels invalidates every table below, because results are found by position.
constexpr std::array<std::uint8_t, 6> EdgeLevels = {0, 1, 127, 128, 254, 255};

// The expected results of one operation, with a row for each source level and a column for each
// destination level. Index 20 is 6 * 3 + 2, source 128 over destination 127; for operation 1 it
// holds 255, the sum of the two.
struct TChannelCase {
  std::int32_t Operation;
  // Result for source EdgeLevels[i] over destination EdgeLevels[j], at 6 × i + j.
  std::array<std::uint8_t, 36> Results;
};

// Worked out from each operation's formula with exact arithmetic.
const TChannelCase ChannelCases[] = {
    {0, {0,   0,   0,   0,   0,   0,   1,   1,   1,   1,   1,   1,   127, 127, 127, 127, 127, 127,
         128, 128, 128, 128, 128, 128, 254, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255}},
    {1, {0,   1,   127, 128, 254, 255, 1,   2,   128, 129, 255, 255, 127, 128, 254, 255, 255, 255,
         128, 129, 255, 255, 255, 255, 254, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    {2, {0,   1,   127, 128, 254, 255, 1,   0,   126, 127, 253, 254, 127, 126, 0,   1,   127, 128,
         128, 127, 1,   0,   126, 127, 254, 253, 127, 126, 0,   1,   255, 254, 128, 127, 1,   0}},
    {3, {0, 1, 127, 128, 254, 255, 0, 1, 127, 128, 254, 255, 0, 0, 1, 1, 2, 2,
         0, 0, 0,   1,   1,   1,   0, 0, 0,   0,   1,   1,   0, 0, 0, 0, 0, 1}},
    {4, {0, 0, 0,  0,  0,   0,   0, 0, 0,   0,   0,   0,   0, 0, 63,  63,  126, 126,
         0, 0, 63, 64, 127, 127, 0, 0, 126, 127, 252, 253, 0, 0, 126, 127, 253, 254}},
    {5, {0,   1,   127, 128, 254, 255, 1,   1,   127, 129, 255, 255, 127, 127, 127, 255, 255, 255,
         128, 129, 255, 128, 254, 255, 254, 255, 255, 254, 254, 255, 255, 255, 255, 255, 255, 255}},
    {6, {0, 0, 0, 0,   0,   0,   0, 1, 1,   0,   0,   1,   0, 1, 127, 0,   126, 127,
         0, 0, 0, 128, 128, 128, 0, 0, 126, 128, 254, 254, 0, 1, 127, 128, 254, 255}},
    {7, {0,   1,   127, 128, 254, 255, 1,   0,   126, 129, 255, 254, 127, 126, 0,   255, 129, 128,
         128, 129, 255, 0,   126, 127, 254, 255, 129, 126, 0,   1,   255, 254, 128, 127, 1,   0}},
    {8, {0,   1,   127, 128, 254, 255, 1,   1,   127, 128, 254, 255, 127, 127, 127, 128, 254, 255,
         128, 128, 128, 128, 254, 255, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255}},
    {9, {0, 0, 0,   0,   0,   0,   0, 1, 1,   1,   1,   1,   0, 1, 127, 127, 127, 127,
         0, 1, 127, 128, 128, 128, 0, 1, 127, 128, 254, 254, 0, 1, 127, 128, 254, 255}},
    {10, {0,  0,  63,  64,  127, 127, 0,   1,   64,  64,  127, 128, 63,  64,  127, 127, 190, 191,
          64, 64, 127, 128, 191, 191, 127, 127, 190, 191, 254, 254, 127, 128, 191, 191, 254, 255}},
    {11, {1,   2,   128, 129, 255, 255, 2,   3,   128, 129, 255, 255, 128, 128, 191, 192, 255, 255,
          129, 129, 192, 192, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    {12, {0,   1,   127, 128, 254, 255, 1,   2,   128, 129, 255, 254, 127, 128, 254, 255, 129, 128,
          128, 129, 255, 254, 128, 127, 254, 255, 129, 128, 2,   1,   255, 254, 128, 127, 1,   0}},
    {13, {0,   1,   127, 128, 254, 255, 1,   2,   128, 128, 254, 255, 127, 128, 128, 128, 129, 129,
          128, 128, 128, 128, 128, 128, 254, 254, 129, 128, 4,   3,   255, 255, 129, 128, 3,   2}},
    {14, {0, 0, 0,   2,   254, 255, 0, 0, 0,   3,   254, 255, 0, 0, 126, 128, 254, 255,
          0, 1, 127, 129, 255, 255, 0, 1, 252, 255, 255, 255, 0, 1, 253, 255, 255, 255}},
    {15, {0, 0, 0,   0,   0,   0,   0,   0,   0,   1,   1,   1,   0,   0,   126, 127, 252, 253,
          2, 3, 128, 129, 255, 255, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    {16, {0, 0, 63,  64,  253, 255, 0, 0,  63,  64,  253, 255, 0, 0,  126, 127, 253, 255,
          0, 1, 127, 128, 254, 255, 0, 15, 179, 180, 254, 255, 0, 15, 179, 180, 254, 255}},
    {17, {0, 0, 63,  64,  253, 254, 0, 0, 63,  64,  253, 254, 0, 0, 126, 127, 253, 254,
          0, 0, 126, 128, 254, 254, 0, 0, 189, 191, 254, 254, 0, 0, 189, 191, 254, 254}},
    {18, {0, 1, 127, 128, 254, 255, 0, 1,   128, 129, 255, 255, 0,   2,   254, 255, 255, 255,
          0, 2, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    {19, {0, 0, 0, 0, 0,   0,   0, 0, 0,   0,   0,   255, 0, 0, 0,   0,   253, 255,
          0, 0, 0, 1, 253, 255, 0, 0, 126, 127, 254, 255, 0, 1, 127, 128, 254, 255}},
    {20, {0,   0,   0,   0,   0,   255, 1,   1,   2,   2,   255, 255, 127, 128, 254, 255, 255, 255,
          128, 129, 255, 255, 255, 255, 254, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    {21, {0, 0, 0, 0, 0,   0,   0, 0, 0,   0,   0,   1,   0, 0,   0,   0,   126, 127,
          0, 0, 0, 1, 127, 128, 0, 0, 253, 253, 254, 254, 0, 255, 255, 255, 255, 255}},
    {22, {0, 0, 63,  64,  127, 128, 0, 0,   64,  64,  128, 128, 0,   1,   127, 128, 191, 191,
          0, 1, 128, 128, 191, 192, 0, 128, 254, 254, 255, 255, 255, 255, 255, 255, 255, 255}},
    {23, {0,  0,  0,   0,   0,   255, 0,   0,   1,   1,   128, 255, 63,  64,  127, 128, 254, 255,
          64, 64, 128, 128, 254, 255, 127, 128, 191, 191, 255, 255, 128, 128, 191, 192, 255, 255}},
    {24, {0, 0, 63,  64,  253, 255, 0, 0, 63,  64,  254, 255, 0,   0,   126, 128, 255, 255,
          0, 0, 127, 129, 255, 255, 0, 1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    {25, {0,  0,  0,   0,   0,   255, 0,   0,   0,   0,   1,   255, 63,  63,  126, 127, 255, 255,
          64, 64, 128, 129, 255, 255, 253, 254, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    {26, {0, 0, 0,   0,   0,   0,   0, 0, 0,   0,   254, 255, 0, 0, 126, 128, 255, 255,
          0, 0, 127, 129, 255, 255, 0, 1, 191, 192, 255, 255, 0, 2, 191, 192, 255, 255}},
    {27, {0, 0, 0,   0,   0,   0,   0, 0,   0,   0,   1,   2,   0, 0,   126, 127, 191, 191,
          0, 0, 128, 129, 192, 192, 0, 254, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255}},
    {28, {0, 0, 0, 0, 0,   0,   0, 0, 0,   0,   0,   0,   0, 0, 0,   0,   125, 126,
          0, 0, 0, 0, 126, 127, 0, 0, 125, 126, 252, 253, 0, 0, 126, 127, 253, 254}},
    {29, {0,  0,  64,  64,  128, 128, 0,   0,   64,  64,  128, 128, 64,  64,  128, 128, 192, 192,
          64, 64, 128, 128, 192, 192, 128, 128, 192, 192, 255, 255, 128, 128, 192, 192, 255, 255}},
    {30, {0, 0, 0,   0,   0,   0,   0,   0,   0,   0,   0,   1,   0,   0,   125, 126, 252, 253,
          0, 1, 127, 128, 254, 255, 252, 253, 255, 255, 255, 255, 254, 255, 255, 255, 255, 255}},
};

// Each pixel carries three different source and destination pairs, so that a
// channel taking another channel's values shows.
TEST(BlendPixel, EveryChannelOperationGivesItsFormulaAtTheEdgeLevels) {
  // The results are compared exactly, so the way an operation rounds is part of what is fixed
  // here. Operation 4, for instance, divides the product by 256: 127 over 127 gives 16129 / 256 =
  // 63, and 255 over 255 gives 254, not 255. Operation 3 divides the destination by the source,
  // and a source of 0 returns the destination unchanged.
  for (const TChannelCase& Case : ChannelCases) {
    // K goes through all 36 pairs of levels, and the offsets only rotate that order, so red, green
    // and blue each meet every pair once.
    for (std::size_t K = 0; K < 36; ++K) {
      // For K = 0 the pairs are 0, 7 and 17: source 0 over 0 for red, 1 over 1 for green and 127
      // over 255 for blue. The offsets 0, 7 and 17 differ modulo 36, so no two channels of a pixel
      // ever share a pair.
      const std::size_t Pairs[3] = {K, (K + 7) % 36, (K + 17) % 36};  // red, green, blue
      // Undoes the numbering of the table: the quotient by 6 is the row, or source level, and the
      // remainder is the column, or destination level.
      const auto SourceOf = [](std::size_t Pair) { return EdgeLevels[Pair / 6]; };
      const auto DestOf = [](std::size_t Pair) { return EdgeLevels[Pair % 6]; };
      const TIEColorBGR Src = MakeColorBGR(SourceOf(Pairs[0]), SourceOf(Pairs[1]), SourceOf(Pairs[2]));
      // Built anew in each round because BlendPixel overwrites it with the result.
      TIEColorBGR Dst = MakeColorBGR(DestOf(Pairs[0]), DestOf(Pairs[1]), DestOf(Pairs[2]));
      BlendPixel(Src, Dst, Case.Operation);
      const TIEColorBGR Expected = MakeColorBGR(Case.Results[Pairs[0]], Case.Results[Pairs[1]], Case.Results[Pairs[2]]);
      EXPECT_EQ(Dst, Expected) << "operation " << Case.Operation << " pairs " << K;
    }
  }
}

// Values between the edge levels, and cases where a limit or a special rule applies. Operation 1
// adds 200 and 100 and stops at 255. Operation 28 gives 0 because 100 + 100 - 256 is negative.
// Operation 13 gives 200 + 200 - 40000 / 128, which is 400 - 312 = 88. Operation 18 gives 255 for
// a source of 255 even over 0, and operation 16 leaves the destination as it is when the source is
// 128.
TEST(BlendPixel, WorkedExamples) {
  const struct {
    std::int32_t Operation;
    std::uint8_t S, D, Result;
  } Cases[] = {
      {1, 200, 100, 255}, {28, 100, 100, 0}, {13, 200, 200, 88},  {18, 255, 0, 255},
      {18, 255, 77, 255}, {3, 0, 200, 200},  {29, 255, 255, 255}, {16, 128, 64, 64},
  };
  for (const auto& C : Cases) {
    TIEColorBGR Dst{C.D, C.D, C.D};
    BlendPixel(TIEColorBGR{C.S, C.S, C.S}, Dst, C.Operation);
    EXPECT_EQ(Dst, (TIEColorBGR{C.Result, C.Result, C.Result})) << C.Operation;
  }
}

// Operations 31, 32 and 33 take red, green and blue from the source in that order. The six channel
// values are all different, so a value taken from the wrong channel or the wrong colour is
// noticed.
TEST(BlendPixel, SingleChannelOperationsLeaveTheOtherTwo) {
  const TIEColorBGR Src = MakeColorBGR(10, 20, 30);
  const TIEColorBGR Dst = MakeColorBGR(200, 210, 220);
  const struct {
    std::int32_t Operation;
    TIEColorBGR Result;
  } Cases[] = {{31, MakeColorBGR(10, 210, 220)}, {32, MakeColorBGR(200, 20, 220)}, {33, MakeColorBGR(200, 210, 30)}};
  for (const auto& C : Cases) {
    TIEColorBGR Blended = Dst;
    BlendPixel(Src, Blended, C.Operation);
    EXPECT_EQ(Blended, C.Result) << C.Operation;
  }
}

TEST(BlendPixel, ColourOperationsMixHueSaturationAndLightness) {
  // Red over a dark grey, and green over a dark red: lightness 64 / 255 and
  // 128 / 510 give a colour channel of 128; a grey of lightness 0.5 is 128.
  const struct {
    // Operation 34 takes only the hue of the source, so a grey destination, having no saturation,
    // stays grey. Operation 35 takes only the saturation: dark red keeps its hue, and a grey comes
    // out red because its hue counts as 0. Operation 36 takes hue and saturation and keeps the
    // lightness of the destination, which turns dark red into an equally dark green.
    TIEColorBGR Src, Dst;
    std::int32_t Operation;
    TIEColorBGR Result;
  } Cases[] = {
      {MakeColorBGR(255, 0, 0), MakeColorBGR(64, 64, 64), 34, MakeColorBGR(64, 64, 64)},
      {MakeColorBGR(255, 0, 0), MakeColorBGR(64, 64, 64), 35, MakeColorBGR(128, 0, 0)},
      {MakeColorBGR(255, 0, 0), MakeColorBGR(64, 64, 64), 36, MakeColorBGR(128, 0, 0)},
      {MakeColorBGR(255, 0, 0), MakeColorBGR(64, 64, 64), 37, MakeColorBGR(128, 128, 128)},
      {MakeColorBGR(0, 255, 0), MakeColorBGR(128, 0, 0), 34, MakeColorBGR(0, 128, 0)},
      {MakeColorBGR(0, 255, 0), MakeColorBGR(128, 0, 0), 35, MakeColorBGR(128, 0, 0)},
      {MakeColorBGR(0, 255, 0), MakeColorBGR(128, 0, 0), 36, MakeColorBGR(0, 128, 0)},
      {MakeColorBGR(0, 255, 0), MakeColorBGR(128, 0, 0), 37, MakeColorBGR(0, 255, 0)},
  };
  for (const auto& C : Cases) {
    TIEColorBGR Blended = C.Dst;
    BlendPixel(C.Src, Blended, C.Operation);
    EXPECT_EQ(Blended, C.Result) << C.Operation;
  }
}

TEST(BlendPixel, OperationZeroGivesTheSourceAndUnknownOnesKeepTheDestination) {
  const TIEColorBGR Src = MakeColorBGR(1, 2, 3), Dst = MakeColorBGR(250, 251, 252);
  TIEColorBGR Blended = Dst;
  BlendPixel(Src, Blended, 0);
  EXPECT_EQ(Blended, Src);
  // The first numbers past the last operation, one far beyond it and a negative one. None of them
  // may raise an error or touch the destination.
  for (std::int32_t Operation : {38, 39, 1000, -1}) {
    // Restores the destination, so that a change made by one number cannot hide or cause a failure
    // at the next.
    Blended = Dst;
    BlendPixel(Src, Blended, Operation);
    EXPECT_EQ(Blended, Dst) << Operation;
  }
}

// Here a is the first argument, the source, and b the second, the destination, both divided by
// 255. The edge table for operation 16 agrees with the formula: source 254 over destination 1
// gives about 15.85, which is cut to 15.
TEST(BlendSoftLight, FollowsBothBranches) {
  // s < 128: b² (1 − 2a) + 2ab; s ≥ 128: √b (2a − 1) + 2b (1 − a); × 255, truncated.
  EXPECT_EQ(BlendSoftLight(0, 200), 156);   // (200/255)² × 255 = 156.86
  // With a = 1 the second term disappears and only the square root remains.
  EXPECT_EQ(BlendSoftLight(255, 64), 127);  // √(64/255) × 255 = 127.75
  // The first source value of the upper branch; both of its terms contain b, so a black
  // destination stays black.
  EXPECT_EQ(BlendSoftLight(128, 0), 0);
  // The last source value of the lower branch. With b = 1 the formula becomes 1 - 2a + 2a = 1, so
  // a white destination stays white whatever the source.
  EXPECT_EQ(BlendSoftLight(127, 255), 255);
}

}  // namespace
