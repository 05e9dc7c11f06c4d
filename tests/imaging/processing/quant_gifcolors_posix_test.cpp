// Pictures of giflib's set, decoded by netpbm's giftopnm, hold at most 256
// colours: quantizing them to as many entries as they have colours must keep
// every colour exactly, in the order the picture first shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "iequantizer.h"
#include "imaging/io/jpegfiltfixtures.h"
#include "platform.h"
#include "quanttranscript.h"
#include "referencetools_posix.h"
#include "testcolours.h"
#include "testdata.h"

namespace {

void DecodeGif(const std::string& Name, TIEBitmap& Bitmap) {
  const std::string Gif = platform::WideToAnsi(TestDataPath("gif-pics", Name));
  const std::string Ppm = RunReferenceTool("giftopnm " + ShellQuoted(Gif));
  jpegfixtures::ReadPpm(jpegfixtures::TBytes(Ppm.begin(), Ppm.end()), Bitmap);
}

// The number of distinct colours, as netpbm's ppmhist counts them.
std::int32_t ReferenceColorCount(const std::string& Name) {
  const std::string Gif = platform::WideToAnsi(TestDataPath("gif-pics", Name));
  std::istringstream Lines(RunReferenceTool("giftopnm " + ShellQuoted(Gif) + " | ppmhist -noheader"));
  std::int32_t Count = 0;
  for (std::string Line; std::getline(Lines, Line);) Count += Line.empty() ? 0 : 1;
  return Count;
}

// The picture's colours in first-seen order: rows from the top, left to right.
std::vector<TIEColorBGR> ColorsInFirstSeenOrder(TIEBitmap& Bitmap) {
  std::vector<TIEColorBGR> Colors;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIEColorBGR Color{Row[X * 3], Row[X * 3 + 1], Row[X * 3 + 2]};
      if (std::find(Colors.begin(), Colors.end(), Color) == Colors.end()) Colors.push_back(Color);
    }
  }
  return Colors;
}

class QuantGifColors : public ::testing::TestWithParam<const char*> {};

TEST_P(QuantGifColors, KeepsExactColorsInFirstSeenOrder) {
  TIEBitmap Picture;
  DecodeGif(GetParam(), Picture);
  const std::vector<TIEColorBGR> Colors = ColorsInFirstSeenOrder(Picture);
  ASSERT_EQ(static_cast<std::int32_t>(Colors.size()), ReferenceColorCount(GetParam()));

  std::vector<TIEColorBGR> Palette(256, Unwritten);
  const TIEQuantizer Quantizer(Picture, Palette, 256);
  ASSERT_FALSE(Quantizer.Grey());
  for (std::size_t I = 0; I < Palette.size(); ++I) {
    EXPECT_EQ(Palette[I], I < Colors.size() ? Colors[I] : Unwritten) << "entry " << I;
  }
  for (std::int32_t Y = 0; Y < Picture.GetHeight(); ++Y) {
    const std::uint8_t* Row = Picture.GetRow(Y);
    for (std::int32_t X = 0; X < Picture.GetWidth(); ++X) {
      const TIEColorBGR Color{Row[X * 3], Row[X * 3 + 1], Row[X * 3 + 2]};
      ASSERT_EQ(Palette[static_cast<std::size_t>(Quantizer.ColorIndex(Color))], Color) << X << ", " << Y;
    }
  }
}

// One colour short of the picture's, the exact colours no longer fit and the
// box split or the neural net builds the palette, as their transcriptions do.
TEST_P(QuantGifColors, OneColorShortLeavesTheExactPath) {
  TIEBitmap Picture;
  DecodeGif(GetParam(), Picture);
  const auto NumColors = static_cast<std::int32_t>(ColorsInFirstSeenOrder(Picture).size()) - 1;
  std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(NumColors), Unwritten);
  const TIEQuantizer Quantizer(Picture, Palette, NumColors);
  std::vector<TIEColorBGR> Expected;
  if (NumColors < 128) {
    EXPECT_EQ(Quantizer.Method(), 1);
    Expected = transcript::TBoxSplitTranscript(Picture, NumColors).Palette();
  } else {
    const std::int32_t SampleFac =
        transcript::NeuQuantSamplingFactorTranscript(std::int64_t{Picture.GetWidth()} * Picture.GetHeight());
    Expected = transcript::TNeuQuantTranscript(Picture, NumColors, SampleFac).Palette();
  }
  Expected.resize(Palette.size(), Unwritten);
  EXPECT_EQ(Palette, Expected);
}

// welcome2 has 254 colours (near the limit), fire 24, treescap 10.
INSTANTIATE_TEST_SUITE_P(GifPics, QuantGifColors, ::testing::Values("welcome2.gif", "fire.gif", "treescap.gif"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           std::string Name = Info.param;
                           return Name.substr(0, Name.find('.'));
                         });

}  // namespace
