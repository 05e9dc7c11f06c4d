// The neural net's colour search against its plain transcription for colours
// all over the colour cube, not only the photo's own: the search must find
// the same neuron, ties included, for every colour.
#include "neurquant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "areatranscriptfixtures.h"
#include "quanttranscript.h"
#include "testcolours.h"

namespace {

// Networks from one neuron to several neurons per green value, so that the
// search's green windows hold from one neuron to many.
TEST(NeuQuantSearch, EveryColourOfAGridFindsTheTranscriptsNeuron) {
  TIEBitmap& Photo = transcriptfixtures::Photo();
  const std::int64_t Pixels = std::int64_t{Photo.GetWidth()} * Photo.GetHeight();
  for (const std::int32_t NumColors : {1, 2, 16, 256, 1024}) {
    SCOPED_TRACE(std::to_string(NumColors) + " colours");
    std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(NumColors));
    const auto State = NeuQuantCreate(Photo, Palette, -1, NumColors);
    const transcript::TNeuQuantTranscript Transcript(Photo, NumColors, NeuQuantSamplingFactor(Pixels));
    std::int32_t Differences = 0;
    // Steps of 5 reach both ends of every channel (0 and 255).
    for (std::int32_t B = 0; B < 256; B += 5) {
      for (std::int32_t G = 0; G < 256; G += 5) {
        for (std::int32_t R = 0; R < 256; R += 5) {
          const TIEColorBGR Color{static_cast<std::uint8_t>(B), static_cast<std::uint8_t>(G),
                                  static_cast<std::uint8_t>(R)};
          const std::int32_t Actual = NeuQuantIndex(*State, Color), Wanted = Transcript.Index(Color);
          if (Actual != Wanted && Differences++ == 0) {
            ADD_FAILURE() << DescribeColour(Color) << ": actual " << Actual << ", transcript " << Wanted;
          }
        }
      }
    }
    EXPECT_EQ(Differences, 0);
  }
}

}  // namespace
