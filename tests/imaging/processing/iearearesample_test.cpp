#include "iearearesample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/bitmappixels.h"

namespace {

using TAreaKernel = std::function<void(TIEBitmap&, TIEBitmap&, bool)>;

void Area8(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic) { ResampleAreaInterp8(Source, Target, Bicubic); }
void Area16(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic) { ResampleAreaInterp16(Source, Target, Bicubic); }

struct TSampleFormat {
  TIEBitmapPixelFormat Format;
  TAreaKernel Kernel;
  std::int32_t Channels, SampleBytes;
};
const TSampleFormat SampleFormats[] = {
    {ie8g, Area8, 1, 1}, {ie24RGB, Area8, 3, 1}, {ieGray16, Area16, 1, 2}, {ieRGB48, Area16, 3, 2}};

std::uint32_t SampleAt(TIEBitmap& Bitmap, const TSampleFormat& F, std::int32_t X, std::int32_t Y, std::int32_t C) {
  const std::uint8_t* Row = Bitmap.GetRow(Y);
  const std::size_t At = static_cast<std::size_t>(X * F.Channels + C);
  if (F.SampleBytes == 1) return Row[At];
  return reinterpret_cast<const std::uint16_t*>(Row)[At];
}

void SetSample(TIEBitmap& Bitmap, const TSampleFormat& F, std::int32_t X, std::int32_t Y, std::int32_t C,
               std::uint32_t Value) {
  std::uint8_t* Row = Bitmap.GetRow(Y);
  const std::size_t At = static_cast<std::size_t>(X * F.Channels + C);
  if (F.SampleBytes == 1) {
    Row[At] = static_cast<std::uint8_t>(Value);
  } else {
    reinterpret_cast<std::uint16_t*>(Row)[At] = static_cast<std::uint16_t>(Value);
  }
}

// Every sample of a Width × Height bitmap from ValueOf(X, Y, Channel).
void FillSamples(TIEBitmap& Bitmap, const TSampleFormat& F,
                 const std::function<std::uint32_t(std::int32_t, std::int32_t, std::int32_t)>& ValueOf) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      for (std::int32_t C = 0; C < F.Channels; ++C) SetSample(Bitmap, F, X, Y, C, ValueOf(X, Y, C));
    }
  }
}

std::vector<std::uint32_t> AllSamples(TIEBitmap& Bitmap, const TSampleFormat& F) {
  std::vector<std::uint32_t> Samples;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      for (std::int32_t C = 0; C < F.Channels; ++C) Samples.push_back(SampleAt(Bitmap, F, X, Y, C));
    }
  }
  return Samples;
}

std::string DescribeSampleFormat(const TSampleFormat& F) { return "format " + std::to_string(F.Format); }

TEST(CubicInterpolate4, FollowsTheCubicConvolutionAndItsLimits) {
  const struct {
    long double A, B, C, D, Max, T, Expected;
  } Cases[] = {
      {7, 20, 90, 3, 255, 0, 20},          // the sample at 0
      {7, 20, 90, 3, 255, 1, 90},          // the sample at +1
      {10, 20, 30, 40, 255, 0.5L, 25},     // straight lines stay straight
      {0, 255, 255, 255, 255, 0.5L, 255},  // 286.875 before the limit
      {255, 0, 0, 0, 255, 0.5L, 0},        // −31.875 before the limit
      {0, 65535, 65535, 65535, 65535, 0.5L, 65535},
      {0, 100, 100, 100, 100, 0.5L, 100},  // the limit is Max, not the sample range
      {0, 0, 80, 80, 255, 0.25L, 20},      // 80 × (K1(0.75) + K2(1.75)) = 80 × 0.25
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(CubicInterpolate4(C.A, C.B, C.C, C.D, C.Max, 0, C.T), C.Expected)
        << C.A << " " << C.B << " " << C.C << " " << C.D << " at " << C.T;
  }
}

// RX = RY = 2 in box mode: the rounded mean of each 2 × 2 block, halves to
// even (block sums 2, 6, 10 and 14 give 0, 2, 2 and 4).
TEST(ResampleAreaInterp, HalvingGivesTheRoundedMeanOfEachBlock) {
  for (const TSampleFormat& F : SampleFormats) {
    for (const bool Bicubic : {false, true}) {
      TIEBitmap Source(4, 4, F.Format), Target(2, 2, F.Format);
      const std::uint32_t Base[4][4] = {{0, 1, 1, 1}, {1, 0, 2, 2}, {2, 3, 3, 4}, {2, 3, 3, 4}};
      FillSamples(Source, F, [&](std::int32_t X, std::int32_t Y, std::int32_t C) {
        return Base[Y][X] + static_cast<std::uint32_t>(C) * 100;
      });
      F.Kernel(Source, Target, Bicubic);
      std::vector<std::uint32_t> Expected;
      for (const std::uint32_t Mean : {0u, 2u, 2u, 4u}) {
        for (std::int32_t C = 0; C < F.Channels; ++C) Expected.push_back(Mean + static_cast<std::uint32_t>(C) * 100);
      }
      EXPECT_EQ(AllSamples(Target, F), Expected) << DescribeSampleFormat(F) << " bicubic " << Bicubic;
    }
  }
}

// Enlarging, shrinking, and one direction of each, with either sampling: a
// flat image stays exactly flat.
TEST(ResampleAreaInterp, KeepsFlatAreasFlat) {
  const struct {
    std::int32_t SourceWidth, SourceHeight, TargetWidth, TargetHeight;
  } Sizes[] = {{5, 4, 10, 8}, {3, 3, 7, 11}, {9, 7, 4, 3}, {5, 7, 9, 3}, {7, 5, 3, 13}};
  for (const TSampleFormat& F : SampleFormats) {
    const std::uint32_t Level = F.SampleBytes == 1 ? 77 : 40001;
    for (const auto& S : Sizes) {
      for (const bool Bicubic : {false, true}) {
        TIEBitmap Source(S.SourceWidth, S.SourceHeight, F.Format), Target(S.TargetWidth, S.TargetHeight, F.Format);
        FillSamples(Source, F, [Level](std::int32_t, std::int32_t, std::int32_t) { return Level; });
        F.Kernel(Source, Target, Bicubic);
        const std::vector<std::uint32_t> Samples = AllSamples(Target, F);
        EXPECT_EQ(Samples, std::vector<std::uint32_t>(Samples.size(), Level))
            << DescribeSampleFormat(F) << " to " << S.TargetWidth << "x" << S.TargetHeight << " bicubic " << Bicubic;
      }
    }
  }
}

// Each piece is sampled where it ends: doubling 0, 100 along x (or y) with
// bilinear samples gives 50, 100, 100, 100.
TEST(ResampleAreaInterp, SamplesEachPieceAtItsEnd) {
  const TSampleFormat& Grey = SampleFormats[0];
  TIEBitmap Row(2, 1, ie8g), Wide(4, 1, ie8g), Column(1, 2, ie8g), Tall(1, 4, ie8g);
  FillSamples(Row, Grey, [](std::int32_t X, std::int32_t, std::int32_t) { return X * 100u; });
  FillSamples(Column, Grey, [](std::int32_t, std::int32_t Y, std::int32_t) { return Y * 100u; });
  ResampleAreaInterp8(Row, Wide, false);
  ResampleAreaInterp8(Column, Tall, false);
  const std::vector<std::uint32_t> Expected{50, 100, 100, 100};
  EXPECT_EQ(AllSamples(Wide, Grey), Expected);
  EXPECT_EQ(AllSamples(Tall, Grey), Expected);
}

// A sharp edge enlarged with cubic samples overshoots on both sides; the
// limits keep the row running from the lowest to the highest sample.
TEST(ResampleAreaInterp, LimitsCubicSamplesNearASharpEdge) {
  for (const TSampleFormat& F : SampleFormats) {
    const std::uint32_t Max = F.SampleBytes == 1 ? 255 : 65535;
    TIEBitmap Source(6, 3, F.Format), Target(23, 11, F.Format);
    FillSamples(Source, F, [Max](std::int32_t X, std::int32_t, std::int32_t) { return X < 3 ? 0 : Max; });
    F.Kernel(Source, Target, true);
    for (std::int32_t Y = 0; Y < 11; ++Y) {
      EXPECT_EQ(SampleAt(Target, F, 0, Y, 0), 0u) << DescribeSampleFormat(F);
      EXPECT_EQ(SampleAt(Target, F, 22, Y, 0), Max) << DescribeSampleFormat(F);
      for (std::int32_t X = 1; X < 23; ++X) {
        for (std::int32_t C = 0; C < F.Channels; ++C) {
          EXPECT_LE(SampleAt(Target, F, X - 1, Y, C), SampleAt(Target, F, X, Y, C))
              << DescribeSampleFormat(F) << " at " << X;
        }
      }
    }
  }
}

// Rows of file-backed bitmaps are valid only until the next row is asked for:
// the result must not depend on where the pixels are kept.
TEST(ResampleAreaInterp, GivesTheSameResultFromTemporaryFiles) {
  for (const TSampleFormat& F : SampleFormats) {
    for (const bool Bicubic : {false, true}) {
      TIEBitmap Source(9, 8, F.Format), InMemory(13, 5, F.Format), FileSource, InFile;
      FillDistinctPixels(Source, 4);
      FileSource.FileThreshold = 1;
      FileSource.Assign(&Source);
      ASSERT_EQ(FileSource.Location(), ieTempFile);
      InFile.FileThreshold = 1;
      ASSERT_TRUE(InFile.AllocatePixels(13, 5, F.Format));
      ASSERT_EQ(InFile.Location(), ieTempFile);
      F.Kernel(Source, InMemory, Bicubic);
      F.Kernel(FileSource, InFile, Bicubic);
      EXPECT_EQ(AllSamples(InFile, F), AllSamples(InMemory, F)) << DescribeSampleFormat(F) << " bicubic " << Bicubic;
    }
  }
}

TEST(ResampleAreaInterp, ReportsTheShareOfTargetRowsDone) {
  TIEBitmap Source(4, 5, ie24RGB), Target(6, 3, ie24RGB);
  TObject Sender;
  std::vector<std::int32_t> Reported;
  ResampleAreaInterp8(Source, Target, true, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reported.push_back(Percent);
  });
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{33, 66, 100}));
}

// Formats of the other kernel, or of neither, leave the target as it was; so
// do empty bitmaps, whose ratios would divide by zero.
TEST(ResampleAreaInterp, LeavesTargetAloneWhenItCannotResample) {
  const struct {
    TIEBitmapPixelFormat Format;
    TAreaKernel Kernel;
  } Cases[] = {{ie8p, Area8}, {ieGray16, Area8}, {ie1g, Area8}, {ie24RGB, Area16}, {ie32f, Area16}};
  for (const auto& C : Cases) {
    TIEBitmap Source(4, 4, C.Format), Target(2, 2, ie24RGB), Before;
    FillDistinctPixels(Source, 1);
    FillDistinctPixels(Target, 2);
    Before.Assign(&Target);
    C.Kernel(Source, Target, false);
    ExpectPixelsFrom(
        Target, Before, 2, 2,
        [](std::int32_t X, std::int32_t Y) {
          return std::pair{X, Y};
        },
        "format " + std::to_string(C.Format));
  }
  TIEBitmap Empty, Grey(3, 3, ie8g);
  ResampleAreaInterp8(Empty, Grey, true);
  ResampleAreaInterp8(Grey, Empty, true);
  EXPECT_EQ(Empty.GetWidth(), 0);
}

// A target of another format would be written past its rows: it takes the
// source's format at its own size.
TEST(ResampleAreaInterp, GivesATargetOfAnotherFormatTheSourceFormat) {
  const TSampleFormat& Rgb48 = SampleFormats[3];
  TIEBitmap Source(2, 2, ieRGB48), Target(4, 4, ie8g);
  FillSamples(Source, Rgb48, [](std::int32_t, std::int32_t, std::int32_t C) { return 1000u * (C + 1); });
  ResampleAreaInterp16(Source, Target, false);
  ASSERT_EQ(Target.GetPixelFormat(), ieRGB48);
  ASSERT_EQ(Target.GetWidth(), 4);
  EXPECT_EQ(SampleAt(Target, Rgb48, 3, 3, 2), 3000u);
}

}  // namespace
