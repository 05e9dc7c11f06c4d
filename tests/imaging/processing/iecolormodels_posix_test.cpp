#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "iecolormodels.h"
#include "referencetools_posix.h"
#include "testcolours.h"

namespace {

// Colours on a grid of every 15th level, with the extremes.
std::vector<TIEColorBGR> GridColours() {
  std::vector<TIEColorBGR> Colours;
  for (int R = 0; R < 256; R += 15) {
    for (int G = 0; G < 256; G += 15) {
      for (int B = 0; B < 256; B += 15) Colours.push_back(MakeColorBGR(R, G, B));
    }
  }
  return Colours;
}

void WritePPM(const std::string& Path, const std::vector<TIEColorBGR>& Colours) {
  std::ofstream Out(Path, std::ios::binary);
  Out << "P6\n" << Colours.size() << " 1\n255\n";
  for (const TIEColorBGR& C : Colours) Out << C.r << C.g << C.b;
}

// ImageMagick's 16-bit H, S, L of every colour (relabelled as RGB so that the
// raw writer keeps them).
std::vector<std::uint16_t> ReferenceHSL16(const TScratchDirectory& Scratch, const std::vector<TIEColorBGR>& Colours) {
  WritePPM(Scratch.File("colours.ppm"), Colours);
  const std::string Raw = RunReferenceTool("convert " + ShellQuoted(Scratch.File("colours.ppm")) +
                                           " -colorspace HSL -set colorspace sRGB -depth 16 -endian MSB rgb:-");
  std::vector<std::uint16_t> Words(Raw.size() / 2);
  for (std::size_t I = 0; I < Words.size(); ++I) {
    Words[I] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(Raw[2 * I]) << 8 |
                                          static_cast<std::uint8_t>(Raw[2 * I + 1]));
  }
  return Words;
}

// ImageMagick defines HSL as we do; it stores each value rounded to 16 bits.
TEST(RGBToHSL, AgreesWithImageMagick) {
  TScratchDirectory Scratch;
  const std::vector<TIEColorBGR> Colours = GridColours();
  const std::vector<std::uint16_t> Reference = ReferenceHSL16(Scratch, Colours);
  ASSERT_EQ(Reference.size(), Colours.size() * 3);
  for (std::size_t I = 0; I < Colours.size(); ++I) {
    double H, S, L;
    RGBToHSL(Colours[I], H, S, L);
    EXPECT_NEAR(H * 65535, Reference[3 * I], 0.51) << DescribeColour(Colours[I]);
    EXPECT_NEAR(S * 65535, Reference[3 * I + 1], 0.51) << DescribeColour(Colours[I]);
    EXPECT_NEAR(L * 65535, Reference[3 * I + 2], 0.51) << DescribeColour(Colours[I]);
  }
}

// ImageMagick's own conversion back to 8-bit RGB of the same 16-bit HSL values;
// its 16-bit rounding inside the conversion moves some channels by one level.
TEST(HSLToRGB, AgreesWithImageMagick) {
  TScratchDirectory Scratch;
  const std::vector<TIEColorBGR> Colours = GridColours();
  const std::vector<std::uint16_t> HSL = ReferenceHSL16(Scratch, Colours);
  ASSERT_EQ(HSL.size(), Colours.size() * 3);
  {
    std::ofstream Out(Scratch.File("hsl.raw"), std::ios::binary);
    for (const std::uint16_t Word : HSL) Out << static_cast<char>(Word >> 8) << static_cast<char>(Word & 0xFF);
  }
  const std::string Rgb = RunReferenceTool("convert -size " + std::to_string(Colours.size()) +
                                           "x1 -depth 16 -endian MSB " + ShellQuoted("rgb:" + Scratch.File("hsl.raw")) +
                                           " -set colorspace HSL -colorspace sRGB -depth 8 rgb:-");
  ASSERT_EQ(Rgb.size(), Colours.size() * 3);
  for (std::size_t I = 0; I < Colours.size(); ++I) {
    const TIEColorBGR Got = HSLToRGB(HSL[3 * I] / 65535.0, HSL[3 * I + 1] / 65535.0, HSL[3 * I + 2] / 65535.0);
    const auto Expected = MakeColorBGR(static_cast<std::uint8_t>(Rgb[3 * I]), static_cast<std::uint8_t>(Rgb[3 * I + 1]),
                                       static_cast<std::uint8_t>(Rgb[3 * I + 2]));
    EXPECT_LE(std::abs(Got.r - Expected.r), 1) << DescribeColour(Colours[I]);
    EXPECT_LE(std::abs(Got.g - Expected.g), 1) << DescribeColour(Colours[I]);
    EXPECT_LE(std::abs(Got.b - Expected.b), 1) << DescribeColour(Colours[I]);
  }
}

}  // namespace
