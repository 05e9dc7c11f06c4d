// The Gaussian blur and a 3 × 3 filter against ImageMagick on a public photo.
// Both repeat edge pixels beyond the image. ImageMagick blurs and convolves in
// 16-bit precision and rounds once; ours rounds the blur to 8 bits after each
// pass, cuts its kernel where the 16.16 weights round to 0, and truncates
// the filter's division: values may differ by 1 (2 for the two-pass blur).
// Measured on testorig.jpg: the blur at most 2 apart with a mean of 0.17
// (sigma 1) down to 0.06 (sigma 6); the low-pass filters at most 1 apart
// with a mean near 0.45, which the truncation alone explains.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "iefilter3x3.h"
#include "iegaussblur.h"
#include "imaging/netpbmread.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

struct TDifference {
  int Max = 0;
  double Mean = 0;
};

TDifference Compare(TIEBitmap& Ours, TIEBitmap& Theirs) {
  TDifference Result;
  double Sum = 0;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Ours.GetWidth(); ++X) {
      const int D = std::abs(Ours.GetPixel8(X, Y) - Theirs.GetPixel8(X, Y));
      Result.Max = std::max(Result.Max, D);
      Sum += D;
    }
  }
  Result.Mean = Sum / (static_cast<double>(Ours.GetWidth()) * Ours.GetHeight());
  return Result;
}

class FiltersReference : public testing::Test {
 protected:
  void SetUp() override {
    RunReferenceTool("djpeg -grayscale -pnm -outfile " + ShellQuoted(FPhoto) + " " +
                     ShellQuoted(platform::WideToAnsi(TestDataPath("jpeg-testimages", "testorig.jpg"))));
    ReadNetpbm(RunReferenceTool("cat " + ShellQuoted(FPhoto)), FSource);
    ASSERT_EQ(FSource.GetWidth(), 227);
  }
  void ImageMagick(const std::string& Operation, TIEBitmap& Result) {
    ReadNetpbm(RunReferenceTool("convert " + ShellQuoted(FPhoto) + " " + Operation + " pgm:-"), Result);
  }

  TScratchDirectory FScratch;
  std::string FPhoto = FScratch.File("photo.pgm");
  TIEBitmap FSource;
};

TEST_F(FiltersReference, GaussianBlurMatchesImageMagicksBlur) {
  for (const double Sigma : {1.0, 2.5, 6.0}) {
    TIEBitmap Ours;
    Ours.Assign(&FSource);
    GaussianBlurBitmap(Ours, nullptr, {}, Sigma);
    TIEBitmap Theirs;
    ImageMagick("-blur 0x" + std::to_string(Sigma), Theirs);
    const TDifference D = Compare(Ours, Theirs);
    RecordProperty("blur" + std::to_string(Sigma), std::to_string(D.Max) + " " + std::to_string(D.Mean));
    EXPECT_LE(D.Max, 2) << Sigma;
    EXPECT_LT(D.Mean, 0.3) << Sigma;
  }
}

TEST_F(FiltersReference, LowPassFiltersMatchImageMagicksConvolution) {
  const struct {
    std::int32_t Index;
    const char* Kernel;
  } Cases[] = {{8, "3x3: 0.0625,0.125,0.0625 0.125,0.25,0.125 0.0625,0.125,0.0625"}, {1, "3x3: 1,1,1 1,1,1 1,1,1"}};
  for (const auto& C : Cases) {
    TIEBitmap Ours;
    Ours.Assign(&FSource);
    ApplyFilter3x3Gray(Ours, BuiltinFilter3x3(C.Index).Filter, 0, 0, Ours.GetWidth(), Ours.GetHeight());
    TIEBitmap Theirs;
    const std::string Scale = C.Index == 1 ? "-define convolve:scale=\\! " : "";
    ImageMagick(Scale + "-morphology Convolve '" + std::string(C.Kernel) + "'", Theirs);
    const TDifference D = Compare(Ours, Theirs);
    RecordProperty("filter" + std::to_string(C.Index), std::to_string(D.Max) + " " + std::to_string(D.Mean));
    EXPECT_LE(D.Max, 1) << C.Index;
    EXPECT_LT(D.Mean, 0.6) << C.Index;
  }
}

}  // namespace
