#include "ierowboxmeans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct TBox {
  std::int32_t Start, End;
};

// The means as the definition reads: sum each channel over the box, divide.
std::vector<std::uint8_t> PlainMeans(const std::vector<std::uint8_t>& Row, std::int32_t Channels,
                                     const std::vector<TBox>& Boxes) {
  std::vector<std::uint8_t> Out;
  for (const TBox& Box : Boxes) {
    for (std::int32_t C = 0; C < Channels; ++C) {
      std::uint32_t Sum = 0;
      for (std::int32_t X = Box.Start; X <= Box.End; ++X) Sum += Row[static_cast<std::size_t>(X * Channels + C)];
      Out.push_back(static_cast<std::uint8_t>(Sum / static_cast<std::uint32_t>(Box.End - Box.Start + 1)));
    }
  }
  return Out;
}

std::vector<std::uint8_t> Means(const std::vector<std::uint8_t>& Row, std::int32_t Channels,
                                const std::vector<TBox>& Boxes) {
  std::vector<std::int32_t> Start, End;
  for (const TBox& Box : Boxes) {
    Start.push_back(Box.Start);
    End.push_back(Box.End);
  }
  std::vector<std::uint8_t> Out(Boxes.size() * static_cast<std::size_t>(Channels), 0x5A);
  RowBoxMeans(Row.data(), static_cast<std::int32_t>(Row.size()) / Channels, Channels, Start.data(), End.data(),
              Boxes.size(), Out.data());
  return Out;
}

// Every box length from 1 to past three whole steps of 16 pixels, at every
// start of a row, so that the whole steps, the masked rest and the rest that
// must be read sample by sample at the row's end all meet every channel
// position; in one and three channels, on noise whose channels differ.
TEST(RowBoxMeans, EqualsThePlainMeansForEveryLengthAndStart) {
  std::mt19937 Random(7);
  for (const std::int32_t Channels : {1, 3}) {
    for (const std::int32_t Width : {1, 2, 15, 16, 17, 63, 70}) {
      std::vector<std::uint8_t> Row(static_cast<std::size_t>(Width * Channels));
      for (std::uint8_t& Sample : Row) Sample = static_cast<std::uint8_t>(Random());
      std::vector<TBox> Boxes;
      for (std::int32_t Start = 0; Start < Width; ++Start) {
        for (std::int32_t End = Start; End < Width; ++End) Boxes.push_back({Start, End});
      }
      EXPECT_EQ(Means(Row, Channels, Boxes), PlainMeans(Row, Channels, Boxes))
          << Channels << " channels, width " << Width;
    }
  }
}

// Full samples sum to the largest totals; a row of one value in one channel
// only shows any sample taken from the wrong channel or position.
TEST(RowBoxMeans, KeepsChannelsApartAtTheirExtremes) {
  const std::int32_t Width = 100;
  for (const std::int32_t Lit : {0, 1, 2}) {
    std::vector<std::uint8_t> Row(static_cast<std::size_t>(Width * 3), 0);
    for (std::int32_t X = 0; X < Width; ++X) Row[static_cast<std::size_t>(X * 3 + Lit)] = 255;
    const std::vector<TBox> Boxes = {{0, 99}, {0, 15}, {1, 16}, {2, 49}, {50, 99}, {84, 99}, {99, 99}, {33, 33}};
    std::vector<std::uint8_t> Expected;
    for (std::size_t I = 0; I < Boxes.size(); ++I) {
      for (std::int32_t C = 0; C < 3; ++C) Expected.push_back(C == Lit ? 255 : 0);
    }
    EXPECT_EQ(Means(Row, 3, Boxes), Expected) << "channel " << Lit;
  }
}

// Boxes of the shrinking pass: neighbours sharing their edge pixel, in any
// order, over a wide row.
TEST(RowBoxMeans, TakesOverlappingBoxesInAnyOrder) {
  std::mt19937 Random(11);
  std::vector<std::uint8_t> Row(6000 * 3);
  for (std::uint8_t& Sample : Row) Sample = static_cast<std::uint8_t>(Random());
  std::vector<TBox> Boxes;
  for (std::int32_t I = 0; I < 127; ++I) Boxes.push_back({I * 6000 / 128, (I + 1) * 6000 / 128});
  Boxes.push_back({5999, 5999});
  Boxes.push_back({0, 5999});
  Boxes.push_back({17, 18});
  EXPECT_EQ(Means(Row, 3, Boxes), PlainMeans(Row, 3, Boxes));
  std::vector<std::uint8_t> Grey(Row.begin(), Row.begin() + 6000);
  EXPECT_EQ(Means(Grey, 1, Boxes), PlainMeans(Grey, 1, Boxes));
}

}  // namespace
