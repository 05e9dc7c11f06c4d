// The area-coverage resampler against its plain transcription, byte for byte,
// on the libjpeg-turbo test photo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "areatranscript.h"
#include "areatranscriptfixtures.h"
#include "iearearesample.h"

namespace {

using transcriptfixtures::FirstDifference;
using transcriptfixtures::PhotoAs;
using transcriptfixtures::TProgressLog;

struct TSizeCase {
  // The source rectangle of the photo (-1: all of it) and the target size.
  std::int32_t Left, Top, Width, Height;
  std::int32_t TargetWidth, TargetHeight;
};

// Shrinking, enlarging, one side each way, exact halving and doubling,
// 1 x N and N x 1 sources and targets, and the unchanged size.
constexpr TSizeCase Sizes[] = {
    {0, 0, -1, -1, 100, 67},   {0, 0, -1, -1, 57, 40},   {0, 0, 226, 148, 113, 74}, {0, 0, -1, -1, 341, 223},
    {0, 0, 100, 70, 200, 140}, {0, 0, -1, -1, 300, 100}, {0, 0, -1, -1, 100, 300},  {0, 0, -1, -1, 1, 149},
    {0, 0, -1, -1, 227, 1},    {0, 0, -1, -1, 1, 1},     {0, 0, -1, -1, 1, 300},    {0, 0, -1, -1, 400, 1},
    {50, 0, 1, 149, 1, 60},    {50, 0, 1, 149, 5, 298},  {0, 70, 227, 1, 300, 1},   {0, 70, 227, 1, 50, 3},
    {0, 0, -1, -1, 227, 149},  {3, 5, 7, 3, 26, 11},
};

constexpr TIEBitmapPixelFormat AreaFormats[] = {ie24RGB, ie8g, ieGray16, ieRGB48};

std::string DescribeSizeCase(const TSizeCase& Size, TIEBitmapPixelFormat Format, bool Bicubic) {
  return "format " + std::to_string(Format) + (Bicubic ? " bicubic" : " bilinear") + ", source " +
         std::to_string(Size.Left) + "," + std::to_string(Size.Top) + " " + std::to_string(Size.Width) + "x" +
         std::to_string(Size.Height) + " to " + std::to_string(Size.TargetWidth) + "x" +
         std::to_string(Size.TargetHeight);
}

TEST(AreaTranscript, KernelMatchesTranscriptOnThePhoto) {
  for (const TIEBitmapPixelFormat Format : AreaFormats) {
    for (const bool Bicubic : {false, true}) {
      for (const TSizeCase& Size : Sizes) {
        SCOPED_TRACE(DescribeSizeCase(Size, Format, Bicubic));
        auto Source = PhotoAs(Format, Size.Left, Size.Top, Size.Width, Size.Height);
        TIEBitmap Actual(Size.TargetWidth, Size.TargetHeight, Format);
        TIEBitmap Expected(Size.TargetWidth, Size.TargetHeight, Format);
        TProgressLog ActualProgress, ExpectedProgress;
        const bool Wide = Format == ieGray16 || Format == ieRGB48;
        if (Wide) {
          ResampleAreaInterp16(*Source, Actual, Bicubic, nullptr, ActualProgress.Event());
          transcript::ResampleAreaInterp16(*Source, Expected, Bicubic, nullptr, ExpectedProgress.Event());
        } else {
          ResampleAreaInterp8(*Source, Actual, Bicubic, nullptr, ActualProgress.Event());
          transcript::ResampleAreaInterp8(*Source, Expected, Bicubic, nullptr, ExpectedProgress.Event());
        }
        EXPECT_EQ(FirstDifference(Actual, Expected), "");
        EXPECT_EQ(ActualProgress.Values, ExpectedProgress.Values);
      }
    }
  }
}

// Target edges that fall just beyond a source edge, within the 1e-4 that
// still counts as meeting it: only target sides above 10000 bring them. The
// piece between the two edges weighs 1e-4 at most, so the sources alternate
// between black and white, where that weight moves a 16-bit value by units.
TEST(AreaTranscript, EdgesNextToEachOtherMatchTranscript) {
  const struct {
    std::int32_t Width, Height, TargetWidth, TargetHeight;
  } Strips[] = {{20001, 1, 20000, 1}, {19999, 2, 20000, 3}, {1, 20001, 2, 20000}, {3, 19999, 1, 20000}};
  for (const TIEBitmapPixelFormat Format : {ie8g, ieGray16}) {
    for (const auto& Strip : Strips) {
      TIEBitmap Source(Strip.Width, Strip.Height, Format);
      for (std::int32_t Y = 0; Y < Strip.Height; ++Y) {
        for (std::int32_t X = 0; X < Strip.Width; ++X) {
          const bool White = (X + Y) % 2 != 0;
          if (Format == ie8g) {
            Source.SetPixel8(X, Y, White ? 255 : 0);
          } else {
            Source.SetPixel16(X, Y, White ? 65535 : 0);
          }
        }
      }
      for (const bool Bicubic : {false, true}) {
        SCOPED_TRACE(std::to_string(Strip.Width) + "x" + std::to_string(Strip.Height) + " format " +
                     std::to_string(Format) + (Bicubic ? " bicubic" : " bilinear"));
        TIEBitmap Actual(Strip.TargetWidth, Strip.TargetHeight, Format);
        TIEBitmap Expected(Strip.TargetWidth, Strip.TargetHeight, Format);
        if (Format == ie8g) {
          ResampleAreaInterp8(Source, Actual, Bicubic);
          transcript::ResampleAreaInterp8(Source, Expected, Bicubic);
        } else {
          ResampleAreaInterp16(Source, Actual, Bicubic);
          transcript::ResampleAreaInterp16(Source, Expected, Bicubic);
        }
        EXPECT_EQ(FirstDifference(Actual, Expected), "");
      }
    }
  }
}

TEST(AreaTranscript, CubicInterpolate4MatchesTranscript) {
  const long double Samples[][4] = {{0, 255, 0, 255}, {17, 200, 90, 3},     {255, 255, 0, 0},
                                    {0, 0, 255, 255}, {100, 100, 100, 100}, {0, 65535, 65535, 0}};
  for (const auto& S : Samples) {
    for (int Step = 0; Step <= 40; ++Step) {
      const long double T = Step / 40.0L;
      for (const long double Max : {255.0L, 65535.0L}) {
        EXPECT_EQ(CubicInterpolate4(S[0], S[1], S[2], S[3], Max, 0, T),
                  transcript::CubicInterpolate4(S[0], S[1], S[2], S[3], Max, 0, T))
            << S[0] << " " << S[1] << " " << S[2] << " " << S[3] << " at " << static_cast<double>(T);
      }
    }
  }
}

// The transcription itself, checked against what the resampler is meant to
// do, independently of both implementations: halving in box mode gives the
// mean of each 2 x 2 block rounded half to even; doubling a flat image keeps
// it flat with either kind of sample.
TEST(AreaTranscript, TranscriptHalvesToRoundedBlockMeansAndKeepsFlatAreasFlat) {
  auto Source = PhotoAs(ie8g, 0, 0, 40, 30);
  TIEBitmap Half(20, 15, ie8g);
  transcript::ResampleAreaInterp8(*Source, Half, false);
  for (std::int32_t Y = 0; Y < 15; ++Y) {
    for (std::int32_t X = 0; X < 20; ++X) {
      const long double Sum = Source->GetPixel8(2 * X, 2 * Y) + Source->GetPixel8(2 * X + 1, 2 * Y) +
                              Source->GetPixel8(2 * X, 2 * Y + 1) + Source->GetPixel8(2 * X + 1, 2 * Y + 1);
      ASSERT_EQ(Half.GetPixel8(X, Y), std::nearbyint(Sum / 4)) << X << "," << Y;
    }
  }
  TIEBitmap Flat(9, 7, ieGray16);
  Flat.FillAll(40000);
  for (const bool Bicubic : {false, true}) {
    TIEBitmap Double(18, 14, ieGray16);
    transcript::ResampleAreaInterp16(Flat, Double, Bicubic);
    for (std::int32_t Y = 0; Y < 14; ++Y) {
      for (std::int32_t X = 0; X < 18; ++X) ASSERT_EQ(Double.GetPixel16(X, Y), 40000) << X << "," << Y;
    }
  }
}

}  // namespace
