// Nearest resampling against its plain transcription, byte for byte, in every
// pixel format, on the libjpeg-turbo test photo.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "areatranscriptfixtures.h"
#include "ienearest.h"
#include "imaging/foundation/iebitmap_testing.h"
#include "nearesttranscript.h"

namespace {

using transcriptfixtures::FirstDifference;
using transcriptfixtures::PhotoAs;
using transcriptfixtures::TProgressLog;

// Runs the library's nearest resampling and the plain transcription on the same source and expects
// equal pixels and equal progress reports. The first test crosses every pixel format with a list
// of target sizes. The second pins the exact progress sequence for a target of 100 rows, and the
// last uses sources one pixel wide or high, where one axis has a single index to choose. Each
// comparison gives the two implementations separate targets or separate progress logs, so neither
// result can hide the other.
TEST(NearestTranscript, KernelMatchesTranscriptInEveryFormat) {
  // Shrinking (also by ratios whose products land next to whole numbers),
  // enlarging, 1 x N and N x 1 targets, the unchanged size, and one side
  // growing while the other shrinks.
  const struct {
    std::int32_t Width, Height;
  } Targets[] = {{100, 67}, {57, 40}, {113, 74}, {75, 49}, {500, 331}, {454, 298}, {1, 149},
                 {227, 1},  {1, 1},   {1, 300},  {400, 1}, {227, 149}, {300, 100}, {9, 700}};
  for (const TIEBitmapPixelFormat Format : AllFormats) {
    auto Source = PhotoAs(Format);
    for (const auto& Size : Targets) {
      SCOPED_TRACE("format " + std::to_string(Format) + " to " + std::to_string(Size.Width) + "x" +
                   std::to_string(Size.Height));
      // Both targets get their final size and the source's format here, because the transcription
      // reads them from the target and never sets them.
      TIEBitmap Actual(Size.Width, Size.Height, Format);
      TIEBitmap Expected(Size.Width, Size.Height, Format);
      TProgressLog ActualProgress, ExpectedProgress;
      ResampleNearest(*Source, Actual, nullptr, ActualProgress.Event());
      transcript::ResampleNearest(*Source, Expected, nullptr, ExpectedProgress.Event());
      EXPECT_EQ(FirstDifference(Actual, Expected), "");
      // Comparing the whole lists also catches a repeated, missing or reordered report, not just a
      // wrong last value.
      EXPECT_EQ(ActualProgress.Values, ExpectedProgress.Values);
      // Pixels of this format are palette indexes, so equal bytes mean equal colours only if the
      // palettes agree too.
      if (Format == ie8p) {
        for (std::int32_t Index = 0; Index < 256; ++Index) {
          const TIEColorBGR A = Actual.GetPaletteColor(Index), E = Expected.GetPaletteColor(Index);
          ASSERT_TRUE(A == E) << "palette entry " << Index;
        }
      }
    }
  }
}

// The progress factor is 100 / 100.5: each of 0 to 98 once, never 100.
TEST(NearestTranscript, HundredRowsReportZeroToNinetyEightOnceEach) {
  // Rows 0 and 1 both truncate to 0 (1 * 0.995) and the repeat is dropped; row 99 gives 98.5, so
  // 98 is last.
  auto Source = PhotoAs(ie8g);
  std::vector<std::int32_t> Expected;
  for (std::int32_t Percent = 0; Percent <= 98; ++Percent) Expected.push_back(Percent);
  TIEBitmap Target(30, 100, ie8g);
  TProgressLog Actual, Transcribed;
  ResampleNearest(*Source, Target, nullptr, Actual.Event());
  transcript::ResampleNearest(*Source, Target, nullptr, Transcribed.Event());
  EXPECT_EQ(Actual.Values, Expected);
  EXPECT_EQ(Transcribed.Values, Expected);
}

TEST(NearestTranscript, OneColumnAndOneRowSourcesMatchTranscript) {
  for (const TIEBitmapPixelFormat Format : {ie1g, ie8g, ie24RGB, ieRGB48}) {
    // A column of the photo's full height and a row of its full width.
    auto Column = PhotoAs(Format, 50, 0, 1, 149);
    auto Row = PhotoAs(Format, 0, 70, 227, 1);
    const struct {
      TIEBitmap* Source;
      std::int32_t Width, Height;
    } Cases[] = {{Column.get(), 1, 60}, {Column.get(), 7, 300}, {Row.get(), 300, 1}, {Row.get(), 50, 4}};
    for (const auto& Case : Cases) {
      SCOPED_TRACE("format " + std::to_string(Format) + " from " + std::to_string(Case.Source->GetWidth()) + "x" +
                   std::to_string(Case.Source->GetHeight()) + " to " + std::to_string(Case.Width) + "x" +
                   std::to_string(Case.Height));
      TIEBitmap Actual(Case.Width, Case.Height, Format);
      TIEBitmap Expected(Case.Width, Case.Height, Format);
      ResampleNearest(*Case.Source, Actual);
      transcript::ResampleNearest(*Case.Source, Expected);
      EXPECT_EQ(FirstDifference(Actual, Expected), "");
    }
  }
}

}  // namespace
