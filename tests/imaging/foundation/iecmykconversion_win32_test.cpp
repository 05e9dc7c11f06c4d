// CMYK pixels through the built-in CMYK profile and the system sRGB profile,
// interpolated by the library, against the colour system converting the same
// pixels itself in one call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "iecmykprofiledata.h"
#include "iecolorconvert.h"
#include "ieicc.h"
#include "iezlib.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Test colours of Channels bytes each: the corners and edges of the cube,
// greys, skin tones, saturated colours and random ones.
class TColourTable {
 public:
  explicit TColourTable(int Channels) : FChannels(Channels) {}
  void Add(std::initializer_list<int> Colour) {
    for (const int Value : Colour) FBytes.push_back(static_cast<std::uint8_t>(Value));
  }
  // Every corner of the cube, and every edge between two corners that differ
  // in one channel, in steps of 5.
  void AddCornersAndEdges() {
    const int Corners = 1 << FChannels;
    for (int Corner = 0; Corner < Corners; ++Corner) {
      for (int Along = 0; Along < FChannels; ++Along) {
        if (Corner & (1 << Along)) continue;
        for (int Value = 0; Value <= 255; Value += 5) {
          for (int C = 0; C < FChannels; ++C) {
            FBytes.push_back(static_cast<std::uint8_t>(C == Along ? Value : (Corner >> C & 1) * 255));
          }
        }
      }
    }
  }
  void AddRandom(int Count) {
    std::mt19937 Random(20261215);
    std::uniform_int_distribution<int> Byte(0, 255);
    for (int I = 0; I < Count * FChannels; ++I) FBytes.push_back(static_cast<std::uint8_t>(Byte(Random)));
  }
  const TBytes& Bytes() const { return FBytes; }
  std::int32_t Count() const { return static_cast<std::int32_t>(FBytes.size()) / FChannels; }

 private:
  int FChannels;
  TBytes FBytes;
};

// How far converted colours are from the colour system's: the share of
// colours with every channel within one level, and the largest difference.
struct TAgreement {
  double WithinOneLevel = 0;
  int Largest = 0;
  std::string Worst;
};

std::ostream& operator<<(std::ostream& Stream, const TAgreement& A) {
  return Stream << A.WithinOneLevel * 100 << " % of colours within one level, at most " << A.Largest
                << " levels apart (" << A.Worst << ")";
}

TAgreement Compare(const TBytes& Ours, const TBytes& Theirs, int Channels) {
  TAgreement A;
  int Close = 0;
  const int Count = static_cast<int>(Ours.size()) / Channels;
  for (int I = 0; I < Count; ++I) {
    int Largest = 0;
    for (int C = 0; C < Channels; ++C)
      Largest = std::max(Largest, std::abs(Ours[I * Channels + C] - Theirs[I * Channels + C]));
    Close += Largest <= 1;
    if (Largest > A.Largest) {
      A.Largest = Largest;
      A.Worst = "colour " + std::to_string(I);
    }
  }
  A.WithinOneLevel = static_cast<double>(Close) / Count;
  return A;
}

// The switch on and the built-in profile in place, as the I/O start-up leaves
// them, and the same two profiles opened here for the colour system's own
// conversions.
class CMYKConversionWin32 : public testing::Test {
 protected:
  void SetUp() override {
    SavedSwitch = IECMYKColorManagement;
    IECMYKColorManagement = true;
    SetCMYKProfileData(nullptr, 0);
    ASSERT_TRUE(InitCMYKProfiles()) << "the built-in CMYK profile did not open";
    const std::span<const std::uint8_t> Deflated = IEBuiltinCMYKProfile();
    const TBytes Profile = ZDecompressBuffer(Deflated.data(), static_cast<std::int32_t>(Deflated.size()));
    CMYK.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
    SRGB.LoadSystemSRGB();
    ASSERT_TRUE(CMYK.IsValid() && SRGB.IsValid());
  }
  void TearDown() override { IECMYKColorManagement = SavedSwitch; }

  TIEICC CMYK;
  TIEICC SRGB;
  bool SavedSwitch = false;
};

TEST_F(CMYKConversionWin32, CMYKPixelsKeepTheColourSystemsColours) {
  // Where colours leave the sRGB gamut the colour system's result bends
  // inside a cell of the grid (measured under Wine: 99.6 % within one
  // level, at most 8 levels apart, in saturated cyan-blues).
  constexpr double MinimumWithinOneLevel = 0.995;
  constexpr int MostLevelsApart = 8;
  // Stored bytes are 255 - ink: 255 is no ink.
  TColourTable Table(4);
  Table.AddCornersAndEdges();
  for (int Level = 0; Level <= 255; ++Level) {
    Table.Add({255, 255, 255, Level});              // black ink alone
    Table.Add({Level, Level, Level, 255});          // even coloured inks
    Table.Add({Level, Level, Level, Level});        // rich black
    Table.Add({Level, 255 - Level, 255, 255});      // cyan into magenta
    Table.Add({255, Level, 255 - Level / 2, 200});  // a press's reds under some black
  }
  // Skin tones: a little cyan, magenta and more yellow.
  for (const auto& Skin :
       {std::array{250, 215, 190, 255}, std::array{240, 190, 160, 250}, std::array{225, 170, 140, 230},
        std::array{245, 200, 170, 245}, std::array{200, 140, 110, 200}}) {
    Table.Add({Skin[0], Skin[1], Skin[2], Skin[3]});
  }
  Table.AddRandom(30000);

  TBytes Theirs(static_cast<std::size_t>(Table.Count()) * 3);
  ASSERT_TRUE(CMYK.Transform(SRGB, ierfCMYKInverted, ierfBGR, IEICCIntentPerceptual, IEICCTransformFlags,
                             Table.Bytes().data(), Theirs.data(), Table.Count()));
  TBytes Ours(Theirs.size());
  ConvertColorRow(const_cast<std::uint8_t*>(Table.Bytes().data()), ierfCMYKInverted, Ours.data(), ierfBGR,
                  Table.Count(), nullptr);
  const TAgreement Row = Compare(Ours, Theirs, 3);
  std::printf("CMYK to RGB: %s\n", testing::PrintToString(Row).c_str());
  EXPECT_GE(Row.WithinOneLevel, MinimumWithinOneLevel) << Row;
  EXPECT_LE(Row.Largest, MostLevelsApart) << Row;

  // Single pixels convert as rows do.
  for (std::int32_t I = 0; I < Table.Count(); I += 97) {
    const std::uint8_t* P = &Table.Bytes()[static_cast<std::size_t>(I) * 4];
    const TIEColorBGR Colour = CMYKToRGB(TIEColorCMYK{P[0], P[1], P[2], P[3]});
    EXPECT_EQ(Colour, (TIEColorBGR{Ours[I * 3], Ours[I * 3 + 1], Ours[I * 3 + 2]})) << "colour " << I;
  }
}

TEST_F(CMYKConversionWin32, RGBPixelsSeparateAsTheColourSystemSeparatesThem) {
  // Measured under Wine: 99.78 % within one level, at most 3 apart.
  constexpr double MinimumWithinOneLevel = 0.997;
  constexpr int MostLevelsApart = 3;
  // B, G, R bytes.
  TColourTable Table(3);
  Table.AddCornersAndEdges();
  for (int Level = 0; Level <= 255; ++Level) {
    Table.Add({Level, Level, Level});            // greys
    Table.Add({0, Level, 255});                  // red to yellow
    Table.Add({255 - Level, 0, Level});          // blue to red
    Table.Add({Level / 2, Level, 255 - Level});  // muddy mixes
  }
  for (const auto& Skin : {std::array{180, 200, 250}, std::array{130, 160, 225}, std::array{90, 120, 190},
                           std::array{60, 85, 140}, std::array{160, 190, 240}}) {
    Table.Add({Skin[0], Skin[1], Skin[2]});
  }
  Table.AddRandom(30000);

  TBytes Theirs(static_cast<std::size_t>(Table.Count()) * 4);
  ASSERT_TRUE(SRGB.Transform(CMYK, ierfBGR, ierfCMYKInverted, IEICCIntentPerceptual, IEICCTransformFlags,
                             Table.Bytes().data(), Theirs.data(), Table.Count()));
  TBytes Ours(Theirs.size());
  ConvertColorRow(const_cast<std::uint8_t*>(Table.Bytes().data()), ierfBGR, Ours.data(), ierfCMYKInverted,
                  Table.Count(), nullptr);
  const TAgreement Row = Compare(Ours, Theirs, 4);
  std::printf("RGB to CMYK: %s\n", testing::PrintToString(Row).c_str());
  EXPECT_GE(Row.WithinOneLevel, MinimumWithinOneLevel) << Row;
  EXPECT_LE(Row.Largest, MostLevelsApart) << Row;

  for (std::int32_t I = 0; I < Table.Count(); I += 97) {
    const std::uint8_t* P = &Table.Bytes()[static_cast<std::size_t>(I) * 3];
    const TIEColorCMYK Inks = RGBToCMYK(TIEColorBGR{P[0], P[1], P[2]});
    EXPECT_EQ(Inks, (TIEColorCMYK{Ours[I * 4], Ours[I * 4 + 1], Ours[I * 4 + 2], Ours[I * 4 + 3]})) << "colour " << I;
  }
}

}  // namespace
