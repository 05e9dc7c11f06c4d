#include "random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

TEST(Random, ASeedRepeatsItsSequence) {
  SetRandSeed(77);
  std::vector<std::int32_t> First;
  for (int I = 0; I < 50; ++I) First.push_back(Random(1000));
  EXPECT_NE(RandSeed(), 77U);
  SetRandSeed(77);
  for (int I = 0; I < 50; ++I) ASSERT_EQ(Random(1000), First[I]);
}

TEST(Random, DrawsStayInRangeAndCoverIt) {
  SetRandSeed(1);
  std::array<std::int32_t, 11> Counts{};
  for (int I = 0; I < 11000; ++I) {
    const std::int32_t Value = Random(11);
    ASSERT_GE(Value, 0);
    ASSERT_LT(Value, 11);
    ++Counts[Value];
  }
  // Uniform: each value about 1000 times.
  for (std::int32_t Count : Counts) EXPECT_NEAR(Count, 1000, 150);
  for (int I = 0; I < 100; ++I) ASSERT_EQ(Random(1), 0);
}

TEST(Random, EmptyOrNegativeRangesGiveZeroButStillAdvance) {
  SetRandSeed(5);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-3), 0);
  EXPECT_NE(RandSeed(), 5U);
}

// The low bits of a plain congruential generator alternate; the draws must
// not: odd and even answers of Random(2) come in runs of varying length.
TEST(Random, SmallRangesDoNotAlternate) {
  SetRandSeed(9);
  std::int32_t Repeats = 0;
  std::int32_t Last = Random(2);
  for (int I = 0; I < 1000; ++I) {
    const std::int32_t Value = Random(2);
    Repeats += Value == Last ? 1 : 0;
    Last = Value;
  }
  EXPECT_NEAR(Repeats, 500, 80);
}

}  // namespace
