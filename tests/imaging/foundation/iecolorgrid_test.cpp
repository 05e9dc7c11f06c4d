// The interpolating colour grid, over samplers whose exact colours are known.
#include "iecolorgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "iepixelhelpers.h"

namespace {

// An affine map of the input words, which interpolation inside any
// tetrahedron reproduces exactly: each output weighs the inputs differently,
// so that a corner or weight given to the wrong channel or node shows.
constexpr long double Weights[4][4] = {{0.5L, 0.25L, 0.125L, 0.0625L},
                                       {0.0625L, 0.5L, 0.125L, 0.25L},
                                       {0.25L, 0.0625L, 0.5L, 0.125L},
                                       {0.1L, 0.2L, 0.3L, 0.35L}};

long double Affine(int Output, const long double (&Words)[4]) {
  long double Sum = 0;
  for (int I = 0; I < 4; ++I) Sum += Weights[Output][I] * Words[I];
  return Sum;
}

// Nodes evenly spread over the bytes, each on the byte nearest its place.
std::vector<std::uint8_t> Uniform(int Nodes) {
  std::vector<std::uint8_t> Bytes;
  for (int I = 0; I < Nodes; ++I) Bytes.push_back(static_cast<std::uint8_t>((I * 255 + (Nodes - 1) / 2) / (Nodes - 1)));
  return Bytes;
}

bool AffineSampler(const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count) {
  for (std::int32_t I = 0; I < Count; ++I) {
    long double Words[4];
    std::copy_n(In[I].Channel, 4, Words);
    for (int C = 0; C < 4; ++C) Out[I].Channel[C] = static_cast<std::uint16_t>(std::lround(Affine(C, Words)));
  }
  return true;
}

// The largest difference, in words, between the grid and the affine map over
// every Step'th byte of each input.
long double LargestError(const TIEColorGrid& Grid, int Step) {
  long double Largest = 0;
  std::uint8_t In[4] = {};
  const int Last = Grid.Inputs() == 4 ? 255 : 0;
  for (int K = 0; K <= Last; K += Step) {
    for (int Z = 0; Z <= 255; Z += Step) {
      for (int Y = 0; Y <= 255; Y += Step) {
        for (int X = 0; X <= 255; X += Step) {
          In[0] = static_cast<std::uint8_t>(X), In[1] = static_cast<std::uint8_t>(Y);
          In[2] = static_cast<std::uint8_t>(Z), In[3] = static_cast<std::uint8_t>(K);
          std::uint16_t Out[4] = {};
          Grid.Inputs() == 4 ? Grid.Lookup4(In, Out) : Grid.Lookup3(In, Out);
          const long double Words[4] = {257.0L * X, 257.0L * Y, 257.0L * Z, 257.0L * K * (Grid.Inputs() == 4)};
          for (int C = 0; C < Grid.Outputs(); ++C) {
            Largest = std::max(Largest, std::fabs(Out[C] - Affine(C, Words)));
          }
        }
      }
    }
  }
  return Largest;
}

TEST(IEColorGrid, InterpolatesAnAffineMapExactlyBetweenAnyNodes) {
  const struct {
    int Inputs, Outputs, Nodes, Step;
  } Cases[] = {
      // Nodes on byte values (every 15, every 5) and between them (every 15.9375).
      {3, 4, 18, 3}, {3, 4, 52, 2}, {3, 3, 17, 3}, {4, 3, 18, 15}, {4, 4, 17, 17}, {3, 3, 2, 5},
  };
  for (const auto& Case : Cases) {
    TIEColorGrid Grid;
    ASSERT_TRUE(Grid.Fill(Case.Inputs, Case.Outputs, Uniform(Case.Nodes), AffineSampler));
    // Rounding: the nodes' words, their halves as the grid keeps them, the sums.
    EXPECT_LE(LargestError(Grid, Case.Step), 4.0L)
        << Case.Inputs << " inputs, " << Case.Outputs << " outputs, " << Case.Nodes << " nodes";
  }
}

TEST(IEColorGrid, GivesTheSampledColourItselfAtANodeOfANonlinearMap) {
  // Squares bend between nodes; at a node (every 15th byte with 18 nodes) the
  // grid must hold what the colour system gave there, to the one word that
  // keeping halves of words costs.
  const auto Squares = [](const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count) {
    for (std::int32_t I = 0; I < Count; ++I) {
      for (int C = 0; C < 4; ++C) {
        const std::uint32_t W = In[I].Channel[(C + 1) % 4];
        Out[I].Channel[C] = static_cast<std::uint16_t>(W * W / 65535);
      }
    }
    return true;
  };
  TIEColorGrid Grid;
  ASSERT_TRUE(Grid.Fill(4, 4, Uniform(18), Squares));
  for (const std::uint8_t Node : {0, 15, 120, 240, 255}) {
    const std::uint8_t In[4] = {Node, static_cast<std::uint8_t>(255 - Node), 30, Node};
    std::uint16_t Out[4];
    Grid.Lookup4(In, Out);
    for (int C = 0; C < 4; ++C) {
      const std::uint32_t W = 257u * In[(C + 1) % 4];
      EXPECT_NEAR(Out[C], W * W / 65535, 1) << "node byte " << int{Node} << ", channel " << C;
    }
  }
}

TEST(IEColorGrid, FollowsAColourThatTheColourSystemClipsAcrossACell) {
  // Red falls with cyan ink and clips at 0 within a cell, where cyan is 1/3.1
  // of the way in; white clips at 65535 where black ink is light. Continued
  // past the clip, both are straight lines: the grid must meet both bends
  // exactly, not round them off over the cell.
  const auto Clip = [](std::int64_t Word) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(Word, 0, 65535));
  };
  const auto Sampler = [&Clip](const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count) {
    for (std::int32_t I = 0; I < Count; ++I) {
      const std::int64_t Cyan = In[I].Channel[0], Black = In[I].Channel[3];
      Out[I].Channel[0] = Clip(65535 - Cyan * 31 / 10);
      Out[I].Channel[1] = Clip(80000 - Black * 2);
      Out[I].Channel[2] = Clip(30000 + Cyan / 4);
      Out[I].Channel[3] = 0;
    }
    return true;
  };
  TIEColorGrid Grid;
  ASSERT_TRUE(Grid.Fill(4, 3, Uniform(18), Sampler));
  long double Largest = 0;
  for (int Cyan = 0; Cyan <= 255; ++Cyan) {
    for (int Black = 0; Black <= 255; Black += 3) {
      const std::uint8_t In[4] = {static_cast<std::uint8_t>(Cyan), 100, 200, static_cast<std::uint8_t>(Black)};
      std::uint16_t Out[4];
      Grid.Lookup4(In, Out);
      TIEColorWords Words{{static_cast<std::uint16_t>(Cyan * 257), 0, 0, static_cast<std::uint16_t>(Black * 257)}};
      TIEColorWords Exact;
      Sampler(&Words, &Exact, 1);
      for (int C = 0; C < 3; ++C) Largest = std::max<long double>(Largest, std::abs(Out[C] - Exact.Channel[C]));
    }
  }
  EXPECT_LE(Largest, 4.0L);
}

// Green follows red slowly up to a bend inside a cell, then eight times as
// fast, as a colour system's result bends at an ink limit; blue bends where
// red passes one and a half times green, across the cells. Red is smooth.
bool BendingSampler(const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count) {
  constexpr std::int64_t Bend = 150 * 257 + 100;
  for (std::int32_t I = 0; I < Count; ++I) {
    const std::int64_t R = In[I].Channel[0], G = In[I].Channel[1], B = In[I].Channel[2];
    Out[I].Channel[0] = static_cast<std::uint16_t>(R / 2 + G / 4);
    Out[I].Channel[1] = static_cast<std::uint16_t>(R < Bend ? R / 4 : Bend / 4 + (R - Bend) * 2);
    Out[I].Channel[2] = static_cast<std::uint16_t>(std::max(R, G * 3 / 2) / 2 + B / 4);
    Out[I].Channel[3] = 0;
  }
  return true;
}

// What Sample gives for a colour of three bytes.
TIEColorWords ExactWords(const TIEColorGridSampler& Sample, const std::uint8_t* Colour) {
  const TIEColorWords Words{
      {std::uint16_t(Colour[0] * 257), std::uint16_t(Colour[1] * 257), std::uint16_t(Colour[2] * 257), 0}};
  TIEColorWords Exact;
  Sample(&Words, &Exact, 1);
  return Exact;
}

TEST(IEColorGrid, TranslatesTheColoursAroundASharpBendExactlyAndOnlyThose) {
  TIEColorGrid Grid;
  ASSERT_TRUE(Grid.Fill(3, 3, Uniform(33), BendingSampler));
  std::vector<std::uint8_t> Colours;
  for (int R = 0; R <= 255; R += 5) {
    for (int G = 0; G <= 255; G += 5) {
      for (int B = 0; B <= 255; B += 15)
        Colours.insert(Colours.end(), {std::uint8_t(R), std::uint8_t(G), std::uint8_t(B)});
    }
  }
  const auto Count = static_cast<std::int32_t>(Colours.size() / 3);
  std::int32_t Translated = 0;
  const auto Counting = [&Translated](const TIEColorWords* In, TIEColorWords* Out, std::int32_t N) {
    Translated += N;
    return BendingSampler(In, Out, N);
  };
  std::vector<std::uint8_t> Out(Colours.size());
  Grid.LookupRow(Colours.data(), Out.data(), Count, Counting);
  int Largest = 0;
  for (std::int32_t I = 0; I < Count; ++I) {
    const TIEColorWords Exact = ExactWords(BendingSampler, &Colours[I * 3]);
    for (int C = 0; C < 3; ++C) Largest = std::max(Largest, std::abs(Out[I * 3 + C] - (Exact.Channel[C] >> 8)));
  }
  EXPECT_LE(Largest, 1);
  // The smooth cells stay interpolated.
  EXPECT_GT(Translated, 0);
  EXPECT_LT(Translated, Count / 4);

  // A row of one colour near the bend asks for it once: a second chunk of
  // the row, and a second row, not again. A grid filled anew keeps no colour.
  ASSERT_TRUE(Grid.Fill(3, 3, Uniform(33), BendingSampler));
  const std::vector<std::uint8_t> Flat(3 * 3000, 150);
  const TIEColorWords FlatExact = ExactWords(BendingSampler, Flat.data());
  std::vector<std::uint8_t> FlatOut(Flat.size());
  Translated = 0;
  Grid.LookupRow(Flat.data(), FlatOut.data(), 3000, Counting);
  Grid.LookupRow(Flat.data(), FlatOut.data(), 3000, Counting);
  EXPECT_EQ(Translated, 1);
  for (std::size_t I = 0; I < FlatOut.size(); I += 3)
    ASSERT_EQ(std::vector<std::uint8_t>(FlatOut.begin() + I, FlatOut.begin() + I + 3),
              (std::vector<std::uint8_t>{HighByte(FlatExact.Channel[0]), HighByte(FlatExact.Channel[1]),
                                         HighByte(FlatExact.Channel[2])}))
        << "pixel " << I / 3;

  // Where the colour system fails, the row keeps the interpolated bytes, and
  // the colour is asked for again next time.
  ASSERT_TRUE(Grid.Fill(3, 3, Uniform(33), BendingSampler));
  std::uint16_t Interpolated[4];
  EXPECT_TRUE(Grid.Lookup3(Flat.data(), Interpolated));
  int Failures = 0;
  const auto Fails = [&Failures](const TIEColorWords*, TIEColorWords*, std::int32_t) { return ++Failures, false; };
  Grid.LookupRow(Flat.data(), FlatOut.data(), 3, Fails);
  Grid.LookupRow(Flat.data(), FlatOut.data(), 3, Fails);
  EXPECT_EQ(Failures, 2);
  EXPECT_EQ(
      std::vector<std::uint8_t>(FlatOut.begin(), FlatOut.begin() + 3),
      (std::vector<std::uint8_t>{HighByte(Interpolated[0]), HighByte(Interpolated[1]), HighByte(Interpolated[2])}));
}

// Rows converted through one grid on several threads at once come out as on
// one thread: the kept exact colours are shared without a lock.
TEST(IEColorGrid, ConcurrentRowsShareTheExactColours) {
  TIEColorGrid Grid;
  ASSERT_TRUE(Grid.Fill(3, 3, Uniform(33), BendingSampler));
  std::vector<std::uint8_t> Colours;
  for (int R = 120; R <= 180; ++R) {
    for (int G = 0; G <= 255; G += 3) Colours.insert(Colours.end(), {std::uint8_t(R), std::uint8_t(G), 77});
  }
  const auto Count = static_cast<std::int32_t>(Colours.size() / 3);
  std::vector<std::uint8_t> Expected(Colours.size());
  for (std::int32_t I = 0; I < Count; ++I) {
    const TIEColorWords Exact = ExactWords(BendingSampler, &Colours[I * 3]);
    std::uint16_t Words[4];
    const bool Bent = Grid.Lookup3(&Colours[I * 3], Words);
    for (int C = 0; C < 3; ++C) Expected[I * 3 + C] = HighByte(Bent ? Exact.Channel[C] : Words[C]);
  }
  std::vector<std::vector<std::uint8_t>> Results(4, std::vector<std::uint8_t>(Colours.size()));
  std::vector<std::thread> Threads;
  for (auto& Result : Results) {
    Threads.emplace_back([&] {
      for (int Pass = 0; Pass < 3; ++Pass) Grid.LookupRow(Colours.data(), Result.data(), Count, BendingSampler);
    });
  }
  for (std::thread& Thread : Threads) Thread.join();
  for (const auto& Result : Results) EXPECT_EQ(Result, Expected);
}

TEST(IEColorGrid, StaysEmptyWhenTheColourSystemFailsOrTheShapeIsWrong) {
  TIEColorGrid Grid;
  ASSERT_TRUE(Grid.Fill(3, 3, Uniform(5), AffineSampler));
  // A failure after the first batch: nothing half-filled is kept.
  int Calls = 0;
  const auto FailsSecond = [&Calls](const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count) {
    return ++Calls == 1 && AffineSampler(In, Out, Count);
  };
  EXPECT_FALSE(Grid.Fill(4, 3, Uniform(18), FailsSecond));
  EXPECT_EQ(Calls, 2);
  EXPECT_FALSE(Grid.Filled());
  const struct {
    int Inputs, Outputs;
    std::vector<std::uint8_t> Nodes;
  } Wrong[] = {{2, 3, Uniform(18)}, {5, 3, Uniform(18)}, {3, 2, Uniform(18)}, {3, 5, Uniform(18)},
               {3, 3, {0}},         {3, 3, {1, 255}},    {3, 3, {0, 254}},    {3, 3, {0, 9, 9, 255}}};
  for (const auto& Shape : Wrong) {
    EXPECT_FALSE(Grid.Fill(Shape.Inputs, Shape.Outputs, Shape.Nodes, AffineSampler))
        << Shape.Inputs << " inputs, " << Shape.Outputs << " outputs, " << Shape.Nodes.size() << " nodes";
    EXPECT_FALSE(Grid.Filled());
  }
}

}  // namespace
