// The library's quantizers against their plain transcriptions on the
// libjpeg-turbo test photo: same palette, same index for every pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "areatranscriptfixtures.h"
#include "iequantizer.h"
#include "neurquant.h"
#include "quanttranscript.h"
#include "testcolours.h"

namespace {

// Quantizes a picture with the library and with a plain transcription of the same method, then
// compares the palettes and the index chosen for each pixel. A case holds the palette size and the
// two global settings; ExpectMatchesTranscript applies them through TMethodSetting before it
// builds the quantizer, picks the matching transcription and lets Differences describe any
// mismatch. The parameterized cases use the whole photo, a further test uses a 9 x 9 piece, and
// the last compares the sampling factors alone.
struct TQuantCase {
  std::int32_t NumColors;
  // The library-wide QuantizerMethod and NeuQuantQuality for the run.
  std::int32_t Method;
  // -1 derives the neural net's sampling factor from the pixel count; other values derive it from
  // the quality.
  std::int32_t Quality = -1;
};

// Empty when both palettes and index maps agree, else the first difference
// and how many entries and pixels differ.
template <typename TTranscript>
std::string Differences(TIEBitmap& Photo, const std::vector<TIEColorBGR>& Palette, const TIEQuantizer& Quantizer,
                        const TTranscript& Transcript) {
  std::string First;
  std::int32_t PaletteDifferences = 0, IndexDifferences = 0;
  const std::vector<TIEColorBGR>& Expected = Transcript.Palette();
  // Only the transcription's entries are compared, so Palette must hold at least as many; the box
  // split may produce fewer than were asked for.
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    if (Palette[I] == Expected[I]) continue;
    if (PaletteDifferences++ == 0) {
      First = "palette entry " + std::to_string(I) + ": actual " + DescribeColour(Palette[I]) + ", transcript " +
              DescribeColour(Expected[I]);
    }
  }
  for (std::int32_t Y = 0; Y < Photo.GetHeight(); ++Y) {
    const std::uint8_t* Row = Photo.GetRow(Y);
    for (std::int32_t X = 0; X < Photo.GetWidth(); ++X) {
      // Reads three bytes per pixel in blue, green, red order, so the picture must be 24-bit.
      const TIEColorBGR Color{Row[X * 3], Row[X * 3 + 1], Row[X * 3 + 2]};
      const std::int32_t Actual = Quantizer.ColorIndex(Color), Wanted = Transcript.Index(Color);
      if (Actual == Wanted) continue;
      // The count comes first in the condition so that it rises even when First already holds a
      // palette difference, which takes precedence in the message.
      if (IndexDifferences++ == 0 && First.empty()) {
        First = "pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") " + DescribeColour(Color) + ": actual " +
                std::to_string(Actual) + ", transcript " + std::to_string(Wanted);
      }
    }
  }
  if (First.empty()) return {};
  return First + "; " + std::to_string(PaletteDifferences) + " palette entries and " +
         std::to_string(IndexDifferences) + " pixels differ";
}

// Sets QuantizerMethod and NeuQuantQuality for a scope.
class TMethodSetting {
 public:
  // The initializers save the old globals before the body overwrites them.
  TMethodSetting(std::int32_t Method, std::int32_t Quality) : FMethod(QuantizerMethod), FQuality(NeuQuantQuality) {
    QuantizerMethod = Method;
    NeuQuantQuality = Quality;
  }
  // Runs on every exit from the scope, including the early return of a failed ASSERT, so one
  // case's settings don't leak into the next.
  ~TMethodSetting() {
    QuantizerMethod = FMethod;
    NeuQuantQuality = FQuality;
  }
  // A copy would restore the saved values a second time, perhaps over newer settings.
  TMethodSetting(const TMethodSetting&) = delete;
  TMethodSetting& operator=(const TMethodSetting&) = delete;

 private:
  std::int32_t FMethod, FQuality;
};

void ExpectMatchesTranscript(TIEBitmap& Picture, const TQuantCase& Case) {
  const TMethodSetting Setting(Case.Method, Case.Quality);
  // The filler value lets the check below tell entries the quantizer wrote from those it left
  // alone.
  std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(Case.NumColors), Unwritten);
  const TIEQuantizer Quantizer(Picture, Palette, Case.NumColors);
  // Automatic choice switches at 128 colours: 127 takes the box split, 128 the neural net. A
  // forced method ignores the count.
  const bool BoxSplit = Case.Method == 1 || (Case.Method == -1 && Case.NumColors < 128);
  ASSERT_FALSE(Quantizer.Grey());
  EXPECT_EQ(Quantizer.Method(), BoxSplit ? 1 : 0);
  if (BoxSplit) {
    const transcript::TBoxSplitTranscript Transcript(Picture, Case.NumColors);
    EXPECT_EQ(Differences(Picture, Palette, Quantizer, Transcript), "");
    // The entries past the boxes keep the caller's value.
    for (std::size_t I = Transcript.Palette().size(); I < Palette.size(); ++I) EXPECT_EQ(Palette[I], Unwritten);
  } else {
    // The transcription takes the factor as an argument, so it is worked out here from the same
    // setting the library reads from its global.
    const std::int32_t SampleFac =
        Case.Quality == -1
            ? transcript::NeuQuantSamplingFactorTranscript(std::int64_t{Picture.GetWidth()} * Picture.GetHeight())
            : transcript::NeuQuantQualityFactorTranscript(Case.Quality);
    const transcript::TNeuQuantTranscript Transcript(Picture, Case.NumColors, SampleFac);
    EXPECT_EQ(Differences(Picture, Palette, Quantizer, Transcript), "");
  }
}

class QuantTranscript : public ::testing::TestWithParam<TQuantCase> {};

TEST_P(QuantTranscript, PaletteAndIndexMapMatchTranscription) {
  ExpectMatchesTranscript(transcriptfixtures::Photo(), GetParam());
}

// The sizes 127 and 128 sit on either side of the automatic switch. Three cases force the method
// against that choice, or confirm it for few colours, and the last three vary the quality at 256
// colours.
INSTANTIATE_TEST_SUITE_P(
    Photo, QuantTranscript,
    ::testing::Values(TQuantCase{1, -1}, TQuantCase{2, -1}, TQuantCase{16, -1}, TQuantCase{64, -1}, TQuantCase{127, -1},
                      TQuantCase{128, -1}, TQuantCase{256, -1}, TQuantCase{256, 1}, TQuantCase{64, 0},
                      TQuantCase{16, 0}, TQuantCase{256, -1, 100}, TQuantCase{256, -1, 50}, TQuantCase{256, -1, 0}),
    [](const ::testing::TestParamInfo<TQuantCase>& Info) {
      // Words replace the number because test names can't contain the minus sign of -1. {256, -1,
      // 50} becomes Auto256Quality50.
      const char* Method = Info.param.Method == -1 ? "Auto" : Info.param.Method == 0 ? "Net" : "Box";
      const std::string Quality = Info.param.Quality == -1 ? "" : "Quality" + std::to_string(Info.param.Quality);
      return std::string(Method) + std::to_string(Info.param.NumColors) + Quality;
    });

// 81 pixels: fewer than the neural net's sampling step (its position must
// wrap more than once) and fewer than 100 samples (one learning cycle per
// sample); the box split runs out of boxes to split before 64.
TEST(QuantTranscriptSmall, TinyPictureMatchesTranscription) {
  const auto Picture = transcriptfixtures::PhotoAs(ie24RGB, 100, 60, 9, 9);
  // Makes sure the 64-colour box case really leaves palette entries over, so that the check for
  // untouched entries has something to test.
  ASSERT_LT(transcript::TBoxSplitTranscript(*Picture, 64).Palette().size(), 64U);
  for (const TQuantCase& Case : {TQuantCase{4, 0}, TQuantCase{16, 0}, TQuantCase{16, 1}, TQuantCase{64, 1}}) {
    SCOPED_TRACE("method " + std::to_string(Case.Method) + ", " + std::to_string(Case.NumColors) + " colours");
    // A failed ASSERT in the helper returns only from the helper, so the remaining cases still
    // run.
    ExpectMatchesTranscript(*Picture, Case);
  }
}

TEST(QuantTranscriptSampling, FactorFollowsPixelCountAndQuality) {
  // 33823 is the photo's own pixel count, 227 x 149; 1999 and 2000 are neighbours, to catch a
  // limit that is off by one.
  for (const std::int64_t Pixels : {1999LL, 2000LL, 100000LL, 1000000LL, 24000000LL, 33823LL}) {
    EXPECT_EQ(NeuQuantSamplingFactor(Pixels), transcript::NeuQuantSamplingFactorTranscript(Pixels)) << Pixels;
  }
  // Covers each whole quality from 0 to 100 at a fixed count of 1000000 pixels; the transcription
  // takes the quality alone.
  for (std::int32_t Quality = 0; Quality <= 100; ++Quality) {
    EXPECT_EQ(NeuQuantQualityFactor(Quality, 1000000), transcript::NeuQuantQualityFactorTranscript(Quality)) << Quality;
  }
}

}  // namespace
