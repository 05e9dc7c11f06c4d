// The CMYK grids over a colour system that bends, where the platform has none
// of its own: they fill and keep its exact colours, and a conversion keeps
// the grid it started with while another thread frees the profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "bendingcolorsystem_posix.h"
#include "iecolorconvert.h"
#include "iepixelhelpers.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Stored CMYK pixels (255 - ink): random ones, then the ramps of every ink
// alone and of all four together, which cross the dark colours that bend most.
TBytes CMYKPixels(int RandomCount) {
  std::mt19937 Random(17);
  TBytes Pixels(static_cast<std::size_t>(RandomCount) * 4);
  for (auto& Byte : Pixels) Byte = static_cast<std::uint8_t>(Random());
  for (int Ink = 0; Ink <= 4; ++Ink) {
    for (int Amount = 0; Amount < 256; ++Amount) {
      for (int C = 0; C < 4; ++C) {
        Pixels.push_back(static_cast<std::uint8_t>(Ink == 4 || Ink == C ? 255 - Amount : 255));
      }
    }
  }
  return Pixels;
}

// B,G,R pixels: random ones, then the greys and the dark reds and blues.
TBytes BGRPixels(int RandomCount) {
  std::mt19937 Random(29);
  TBytes Pixels(static_cast<std::size_t>(RandomCount) * 3);
  for (auto& Byte : Pixels) Byte = static_cast<std::uint8_t>(Random());
  for (int Level = 0; Level < 256; ++Level) {
    const auto L = static_cast<std::uint8_t>(Level), Dark = static_cast<std::uint8_t>(Level / 8);
    Pixels.insert(Pixels.end(), {L, L, L, Dark, 0, L, L, Dark, 0});
  }
  return Pixels;
}

// The stand-in's own colours of the pixels, as the row conversions store them.
TBytes ExactBGR(const TBytes& CMYK) {
  TBytes BGR;
  for (std::size_t I = 0; I < CMYK.size(); I += 4) {
    TIEColorWords Inks{};
    for (int C = 0; C < 4; ++C) Inks.Channel[C] = static_cast<std::uint16_t>((255 - CMYK[I + C]) * 257);
    const TIEColorWords RGB = bendingcolour::InksToRGB(Inks);
    BGR.insert(BGR.end(), {HighByte(RGB.Channel[2]), HighByte(RGB.Channel[1]), HighByte(RGB.Channel[0])});
  }
  return BGR;
}

TBytes ExactCMYK(const TBytes& BGR) {
  TBytes CMYK;
  for (std::size_t I = 0; I < BGR.size(); I += 3) {
    TIEColorWords RGB{};
    for (int C = 0; C < 3; ++C) RGB.Channel[C] = static_cast<std::uint16_t>(BGR[I + 2 - C] * 257);
    const TIEColorWords Inks = bendingcolour::RGBToInks(RGB);
    for (int C = 0; C < 4; ++C) CMYK.push_back(static_cast<std::uint8_t>(255 - HighByte(Inks.Channel[C])));
  }
  return CMYK;
}

TBytes ConvertedToBGR(const TBytes& CMYK) {
  TBytes BGR(CMYK.size() / 4 * 3);
  CMYKToBGRRow(CMYK.data(), 4, BGR.data(), static_cast<std::int32_t>(CMYK.size() / 4));
  return BGR;
}

TBytes ConvertedToCMYK(const TBytes& BGR) {
  TBytes CMYK(BGR.size() / 3 * 4);
  BGRToCMYKRow(BGR.data(), CMYK.data(), static_cast<std::int32_t>(BGR.size() / 3));
  return CMYK;
}

int LargestDifference(const TBytes& A, const TBytes& B) {
  int Largest = 0;
  for (std::size_t I = 0; I < A.size(); ++I) Largest = std::max(Largest, std::abs(int{A[I]} - int{B[I]}));
  return Largest;
}

TEST(CMYKGridsOverAStandInColourSystem, PixelsKeepTheColourSystemsOwnColours) {
  const TBytes CMYK = CMYKPixels(20000);
  const TBytes BGR = BGRPixels(20000);
  {
    const bendingcolour::TInstalled StandIn;
    ASSERT_TRUE(InitCMYKProfiles());
    EXPECT_LE(LargestDifference(ConvertedToBGR(CMYK), ExactBGR(CMYK)), 1);
    EXPECT_LE(LargestDifference(ConvertedToCMYK(BGR), ExactCMYK(BGR)), 1);
  }
  EXPECT_EQ(bendingcolour::OpenHandles, 0) << "a profile or transform left open";
  // Without the stand-in the plain formulas convert, far from its colours.
  EXPECT_GT(LargestDifference(ConvertedToBGR(CMYK), ExactBGR(CMYK)), 40);
}

// Rows convert both ways on several threads while another thread frees the
// profiles again and again: each conversion keeps the grid it took, and the
// next one opens the profiles and fills a grid anew. Only the colours of
// bent cells whose exact translation was cut short by a free may keep their
// interpolated bytes, up to this many levels off (14 measured).
TEST(CMYKGridsOverAStandInColourSystem, ConcurrentRowsKeepTheirGridsWhileTheProfilesAreFreed) {
  constexpr int Converters = 3;
  constexpr int Frees = 3;
  constexpr int Interpolated = 24;
  const TBytes CMYK = CMYKPixels(3000);
  const TBytes BGR = BGRPixels(3000);
  const bendingcolour::TInstalled StandIn;
  const TBytes ExpectedBGR = ConvertedToBGR(CMYK);
  const TBytes ExpectedCMYK = ConvertedToCMYK(BGR);

  std::atomic<int> Rows{0};
  std::atomic<bool> Stop{false};
  std::vector<int> Largest(Converters, 0);
  std::vector<std::thread> Threads;
  for (int T = 0; T < Converters; ++T) {
    Threads.emplace_back([&, T] {
      while (!Stop.load()) {
        Largest[T] = std::max({Largest[T], LargestDifference(ConvertedToBGR(CMYK), ExpectedBGR),
                               LargestDifference(ConvertedToCMYK(BGR), ExpectedCMYK)});
        ++Rows;
      }
    });
  }
  for (int Free = 0; Free < Frees; ++Free) {
    // Rows converted through the grids filled since the last free.
    for (const int Seen = Rows.load(); Rows.load() < Seen + Converters;) std::this_thread::yield();
    FreeCMYKProfiles();
  }
  Stop = true;
  for (std::thread& Thread : Threads) Thread.join();
  for (const int Difference : Largest) EXPECT_LE(Difference, Interpolated);
}

}  // namespace
