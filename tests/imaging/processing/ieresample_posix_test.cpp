// The separable filters against ImageMagick's on a public photo. The two do
// not place pixels alike (ours line up the first and last pixels, convert
// lines up pixel areas) and convert computes in floating point, so the
// comparison is a mean difference, not equality: it catches swapped
// channels, shifted or mirrored output and broken weights.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ieresample.h"
#include "imaging/netpbmread.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

double MeanDifference(TIEBitmap& Ours, TIEBitmap& Theirs) {
  double Sum = 0;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    const std::uint8_t* A = Ours.GetRow(Y);
    const std::uint8_t* B = Theirs.GetRow(Y);
    for (std::int32_t X = 0; X < Ours.GetWidth() * 3; ++X) Sum += std::abs(A[X] - B[X]);
  }
  return Sum / (static_cast<double>(Ours.GetWidth()) * Ours.GetHeight() * 3);
}

TEST(ResampleSeparableReference, CloseToImageMagickOnAPhoto) {
  TScratchDirectory Scratch;
  const std::string Photo = Scratch.File("photo.ppm");
  RunReferenceTool("djpeg -ppm -outfile " + ShellQuoted(Photo) + " " +
                   ShellQuoted(platform::WideToAnsi(TestDataPath("jpeg-testimages", "testorig.jpg"))));
  TIEBitmap Source;
  ReadNetpbm(RunReferenceTool("cat " + ShellQuoted(Photo)), Source);
  ASSERT_EQ(Source.GetWidth(), 227);
  const struct {
    TResampleFilter Filter;
    const char* Name;
    std::int32_t Width, Height;
    double MaxMean;  // a little above what was measured
  } Cases[] = {{rfLanczos3, "Lanczos", 100, 66, 3.0},
               {rfLanczos3, "Lanczos", 454, 298, 2.0},
               {rfTriangle, "Triangle", 61, 40, 4.0},
               {rfMitchell, "Mitchell", 150, 99, 3.0},
               {rfHermite, "Hermite", 500, 330, 2.0}};
  for (const auto& C : Cases) {
    const std::string Size = std::to_string(C.Width) + "x" + std::to_string(C.Height) + "!";
    TIEBitmap Theirs;
    ReadNetpbm(RunReferenceTool("convert " + ShellQuoted(Photo) + " -filter " + C.Name + " -resize " + Size + " ppm:-"),
               Theirs);
    TIEBitmap Ours(C.Width, C.Height, ie24RGB);
    ResampleFiltered(Source, Ours, C.Filter);
    const double Mean = MeanDifference(Ours, Theirs);
    RecordProperty(std::string(C.Name) + Size, std::to_string(Mean));
    EXPECT_LT(Mean, C.MaxMean) << C.Name << " " << Size;
  }
}

}  // namespace
