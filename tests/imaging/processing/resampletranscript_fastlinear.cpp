// The fast linear route: 17-bit fixed-point interpolation where a side grows,
// box means sharing their edge samples where it shrinks; and the 1-bit route
// built on it.
#include <vector>

#include "iebitmap.h"
#include "resampletranscript.h"
#include "resampletranscriptplane.h"

namespace transcript {

namespace {

// This is 2 to the power 17 and must match the shift in Interpolate; changing one alone would
// scale every step between samples.
constexpr std::int32_t FractionOne = 131072;

// The three lists run in parallel, indexed by target column. Interpolation uses Start and Frac,
// while box means use Start and End.
struct TColumnTables {
  std::vector<std::int32_t> Start;
  std::vector<std::int32_t> Frac;
  std::vector<std::int32_t> End;
};

TColumnTables BuildColumnTables(std::int32_t TW, double ScaleX) {
  TColumnTables Tables;
  for (std::int32_t I = 0; I < TW; ++I) {
    // For 2 source columns on 4 target columns ScaleX is 2, so the positions are 0, 0.5, 1 and
    // 1.5, and Frac is 0, 65536, 0 and 65536.
    const long double Position = I / static_cast<long double>(ScaleX);
    const auto Start = static_cast<std::int32_t>(Position);
    Tables.Start.push_back(Start);
    // Frac stays within 0..131071, so its product with a byte difference is at most 33,423,105 and
    // fits the 32-bit arithmetic of Interpolate.
    Tables.Frac.push_back(static_cast<std::int32_t>((Position - Start) * FractionOne));
    // A box ends on the start of the next one, and the last box ends where it starts: 6 columns on
    // 3 give 0..2, 2..4 and 4..4. The tiny addend lifts a quotient that rounding left just below a
    // whole number.
    Tables.End.push_back(static_cast<std::int32_t>(MinOf(I + 1, TW - 1) / static_cast<long double>(ScaleX) + 1e-10L));
  }
  return Tables;
}

// The product is a 32-bit integer; the shift is arithmetic, so it floors.
std::int32_t Interpolate(std::int32_t A, std::int32_t B, std::int32_t Frac) { return A + (((B - A) * Frac) >> 17); }

// Both ends are inclusive, so Last must not be below First, or the divisor could be zero. The
// division drops the fraction: 10, 11 and 13 give 34 / 3 = 11.
template <typename TSampleAt>
std::int32_t Mean(std::int32_t First, std::int32_t Last, TSampleAt SampleAt) {
  std::int32_t Sum = 0;
  for (std::int32_t J = First; J <= Last; ++J) Sum += SampleAt(J);
  return Sum / (Last - First + 1);
}

double RatioScale(std::int32_t TargetSize, std::int32_t SourceSize) {
  return static_cast<double>(static_cast<long double>(TargetSize) / SourceSize);
}

// InterpolateOnly: interpolation in both directions, never box means.
TSamplePlane FastLinear(TSamplePlane& Source, std::int32_t TW, std::int32_t TH, bool InterpolateOnly, TObject* Sender,
                        const TIEProgressEvent& OnProgress) {
  const std::int32_t SW = Source.Width;
  const std::int32_t SH = Source.Height;
  const std::int32_t Channels = Source.Channels;
  const double ScaleX = RatioScale(TW, SW);
  const double ScaleY = RatioScale(TH, SH);
  const long double Step = 100 / (SH + TH + 0.5L);
  const TColumnTables Tables = BuildColumnTables(TW, ScaleX);

  // The horizontal pass runs first, leaving an image of target width and source height. Both
  // passes cut to integers, so swapping them could change the result.
  TSamplePlane Scratch(TW, SH, Channels);
  for (std::int32_t Y = 0; Y < SH; ++Y) {
    for (std::int32_t I = 0; I < TW; ++I) {
      for (std::int32_t C = 0; C < Channels; ++C) {
        const auto SampleAt = [&](std::int32_t J) { return Source.At(J, Y, C); };
        // A scale of exactly 1 goes to the means unless InterpolateOnly is set. End is then I + 1,
        // so each column but the last is averaged with its right neighbour.
        if (InterpolateOnly || ScaleX > 1) {
          Scratch.At(I, Y, C) =
              Interpolate(SampleAt(Tables.Start[I]), SampleAt(MinOf(Tables.Start[I] + 1, SW - 1)), Tables.Frac[I]);
        } else {
          Scratch.At(I, Y, C) = Mean(Tables.Start[I], Tables.End[I], SampleAt);
        }
      }
    }
    if (OnProgress) OnProgress(Sender, static_cast<std::int32_t>(Y * Step));
  }

  TSamplePlane Result(TW, TH, Channels);
  for (std::int32_t R = 0; R < TH; ++R) {
    const long double Position = R / static_cast<long double>(ScaleY);
    const auto R0 = static_cast<std::int32_t>(Position);
    const auto F = static_cast<std::int32_t>((Position - R0) * FractionOne);
    // Below the last row there is nothing to blend with, so that row serves as both samples.
    const std::int32_t R1 = R0 + 1 == SH ? R0 : R0 + 1;
    // Unlike the column ends, this quotient gets no small addend, so one just below a whole number
    // keeps the lower row.
    const auto LastRow = static_cast<std::int32_t>(MinOf(R + 1, TH - 1) / static_cast<long double>(ScaleY));
    for (std::int32_t I = 0; I < TW; ++I) {
      for (std::int32_t C = 0; C < Channels; ++C) {
        const auto SampleAt = [&](std::int32_t J) { return Scratch.At(I, J, C); };
        if (InterpolateOnly || ScaleY > 1) {
          Result.At(I, R, C) = Interpolate(SampleAt(R0), SampleAt(R1), F);
        } else {
          Result.At(I, R, C) = Mean(R0, LastRow, SampleAt);
        }
      }
    }
    if (OnProgress) OnProgress(Sender, static_cast<std::int32_t>((SH + R) * Step));
  }
  return Result;
}

// False when the scales are both exactly 1 and Target became a copy of Source.
bool ResampleOrCopy(TIEBitmap& Source, TIEBitmap& Target) {
  // Equal sizes must not reach FastLinear with box means, which would blend neighbouring samples
  // even at scale 1.
  if (RatioScale(Target.GetWidth(), Source.GetWidth()) == 1 &&
      RatioScale(Target.GetHeight(), Source.GetHeight()) == 1) {
    Target.Assign(&Source);
    return false;
  }
  return true;
}

// An empty source has no sample to read; nothing is written.
bool IsEmpty(TIEBitmap& Bitmap) { return Bitmap.GetWidth() == 0 || Bitmap.GetHeight() == 0; }

void FastLinearBitmap(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender, const TIEProgressEvent& OnProgress) {
  // The empty test comes first because ResampleOrCopy divides by the source's sizes.
  if (IsEmpty(Source) || !ResampleOrCopy(Source, Target)) return;
  TSamplePlane SourcePlane = ReadSamplePlane(Source);
  TSamplePlane Result = FastLinear(SourcePlane, Target.GetWidth(), Target.GetHeight(), false, Sender, OnProgress);
  WriteSamplePlane(Result, Target);
}

}  // namespace

void ResampleFastLinear24(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender, const TIEProgressEvent& OnProgress) {
  FastLinearBitmap(Source, Target, Sender, OnProgress);
}

void ResampleFastLinear8(TIEBitmap& Source, TIEBitmap& Target) { FastLinearBitmap(Source, Target, nullptr, {}); }

// Only the interpolating branch reports progress; the copy and the area average make no calls.
void ResampleBilevelLinear(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender, const TIEProgressEvent& OnProgress) {
  if (IsEmpty(Source) || !ResampleOrCopy(Source, Target)) return;
  const std::int32_t SW = Source.GetWidth();
  const std::int32_t SH = Source.GetHeight();
  const std::int32_t TW = Target.GetWidth();
  const std::int32_t TH = Target.GetHeight();
  // One side that keeps its size or grows is enough for interpolation in both directions, so 100 x
  // 100 to 200 x 50 is interpolated. The area average serves only images that shrink both ways.
  if (RatioScale(TW, SW) >= 1 || RatioScale(TH, SH) >= 1) {
    TSamplePlane SourcePlane = ReadSamplePlane(Source);
    TSamplePlane Result = FastLinear(SourcePlane, TW, TH, true, Sender, OnProgress);
    WriteSamplePlane(Result, Target);
  } else {
    // Named in full: the library's function of the same name and arguments
    // is found by the bitmaps' namespace wherever its header is included.
    transcript::ShrinkAreaAverage(Source, 0, 0, SW - 1, SH - 1, Target);
  }
}

}  // namespace transcript
