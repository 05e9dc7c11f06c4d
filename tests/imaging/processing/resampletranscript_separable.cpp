// The separable filter: integer weights (× 256) per target column and row,
// a horizontal pass into a byte scratch image, then a vertical one.
#include <cmath>
#include <utility>
#include <vector>

#include "iebitmap.h"
#include "resampletranscript.h"
#include "resampletranscriptplane.h"

namespace transcript {

namespace {

// One source pixel and its integer share in a target pixel. Reflection can put the same Index into
// a list twice; Apply then simply adds both shares.
struct TContributor {
  std::int32_t Index;
  std::int32_t Weight;
};
using TContributorList = std::vector<TContributor>;

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
std::int32_t RoundHalfEven(long double X) { return static_cast<std::int32_t>(std::nearbyint(X)); }

// First and last pixels of source and target line up.
double AlignedScale(std::int32_t SourceSize, std::int32_t TargetSize) {
  // A single pixel has no span to line up: a source size of 1 would divide by zero below, and a
  // target size of 1 would give scale 0, by which the centres are divided.
  if (SourceSize == 1 || TargetSize == 1) return static_cast<double>(static_cast<long double>(TargetSize) / SourceSize);
  return static_cast<double>(static_cast<long double>(TargetSize - 1) / (SourceSize - 1));
}

// One reflection at the edge J lies beyond; what still falls outside (sizes
// much smaller than the filter) is limited to the edge pixels.
std::int32_t ReflectedIndex(std::int32_t J, std::int32_t SourceSize) {
  // The two edges differ: the left one does not repeat its pixel, the right one does. For 4
  // pixels, -1 becomes 1, while 4 becomes 3 and 5 becomes 2.
  if (J < 0) {
    J = -J;
  } else if (J >= SourceSize) {
    J = 2 * SourceSize - 1 - J;
  }
  return J < 0 ? 0 : J > SourceSize - 1 ? SourceSize - 1 : J;
}

std::vector<TContributorList> BuildContributors(std::int32_t SourceSize, std::int32_t TargetSize,
                                                TResampleFilter Filter) {
  const double Scale = AlignedScale(SourceSize, TargetSize);
  const long double Support = FilterSupport(Filter);
  std::vector<TContributorList> Lists(static_cast<std::size_t>(TargetSize));
  for (std::int32_t I = 0; I < TargetSize; ++I) {
    const long double Center = I / static_cast<long double>(Scale);
    // Shrinking widens the kernel so that it covers all source pixels that fall on one target
    // pixel. At scale 0.5 a support of 1 reaches 2 pixels each way.
    const long double Width = Scale >= 1 ? Support : Support / Scale;
    const auto Left = static_cast<std::int32_t>(std::floor(Center - Width));
    const auto Right = static_cast<std::int32_t>(std::ceil(Center + Width));
    for (std::int32_t J = Left; J <= Right; ++J) {
      std::int32_t Weight;
      if (Scale >= 1) {
        Weight = RoundHalfEven(static_cast<long double>(FilterKernel(Filter, static_cast<double>(Center - J))) * 256);
      } else {
        // The extra factor Scale offsets the wider window. From 9 to 5 pixels with rfTriangle,
        // target 1 is centred on 2, and pixels 1, 2 and 3 weigh 64, 128 and 64, again 256 in
        // total.
        Weight = RoundHalfEven(
            static_cast<long double>(FilterKernel(Filter, static_cast<double>((Center - J) * Scale))) * 256 * Scale);
      }
      // The weight comes from the unreflected J, so the distance is the true one; only the pixel
      // read is moved inside.
      if (Weight != 0) Lists[I].push_back({ReflectedIndex(J, SourceSize), Weight});
    }
  }
  return Lists;
}

// Total div Sum, or Total shifted right by 8 as an unsigned number when the
// weights cancel out; limited to a byte.
template <typename TSampleAt>
std::int32_t Apply(const TContributorList& List, TSampleAt SampleAt) {
  std::int32_t Sum = 0;
  std::int32_t Total = 0;
  for (const TContributor& C : List) {
    Sum += C.Weight;
    Total += C.Weight * SampleAt(C.Index);
  }
  // Dividing by the actual sum, not by 256, evens out the rounding of the weights. Weights 64, 128
  // and 64 on samples 10, 20 and 40 give 5760 / 256 = 22. An empty list gives 0.
  const std::int32_t Value = Sum != 0 ? Total / Sum : static_cast<std::int32_t>(static_cast<std::uint32_t>(Total) >> 8);
  return ClampByte(Value);
}

// Passes a percentage on only when it differs from the last one, so many rows within one percent
// cause a single call.
class TProgressReporter {
 public:
  TProgressReporter(TObject* Sender, TIEProgressEvent OnProgress)
      : FSender(Sender), FOnProgress(std::move(OnProgress)) {}
  void Report(std::int32_t Percent) {
    if (!FOnProgress || Percent == FLast) return;
    FLast = Percent;
    FOnProgress(FSender, Percent);
  }

 private:
  TObject* FSender;
  TIEProgressEvent FOnProgress;
  // No percentage reported here is negative, so a first report of 0 still gets through.
  std::int32_t FLast = -1;
};

}  // namespace

void ResampleSeparable(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender,
                       const TIEProgressEvent& OnProgress) {
  const std::int32_t SW = Source.GetWidth();
  const std::int32_t SH = Source.GetHeight();
  const std::int32_t TW = Target.GetWidth();
  const std::int32_t TH = Target.GetHeight();
  // Besides an empty source, a single-pixel one also leaves Target unwritten.
  if (SW == 0 || SH == 0 || (SW < 2 && SH < 2)) return;
  // Only 24-bit sources report progress; for others the reporter holds an empty event.
  const bool Reports = Source.GetPixelFormat() == ie24RGB;
  TProgressReporter Progress(Sender, Reports ? OnProgress : TIEProgressEvent{});
  const long double Step = 100 / (SH + TH + 0.5L);

  TSamplePlane SourcePlane = ReadSamplePlane(Source);
  const std::int32_t Channels = SourcePlane.Channels;
  // The weights depend only on the column, so one set of lists serves all rows and channels.
  const std::vector<TContributorList> Columns = BuildContributors(SW, TW, Filter);
  TSamplePlane Scratch(TW, SH, Channels);
  for (std::int32_t Y = 0; Y < SH; ++Y) {
    for (std::int32_t I = 0; I < TW; ++I) {
      for (std::int32_t C = 0; C < Channels; ++C) {
        // Apply limits each value to a byte, so overshoot from negative weights is cut off here
        // before the vertical pass sees it.
        Scratch.At(I, Y, C) = Apply(Columns[I], [&](std::int32_t J) { return SourcePlane.At(J, Y, C); });
      }
    }
    Progress.Report(static_cast<std::int32_t>((Y + 1) * Step));
  }

  const std::vector<TContributorList> Rows = BuildContributors(SH, TH, Filter);
  TSamplePlane Result(TW, TH, Channels);
  for (std::int32_t R = 0; R < TH; ++R) {
    for (std::int32_t I = 0; I < TW; ++I) {
      for (std::int32_t C = 0; C < Channels; ++C) {
        Result.At(I, R, C) = Apply(Rows[R], [&](std::int32_t J) { return Scratch.At(I, J, C); });
      }
    }
    Progress.Report(static_cast<std::int32_t>((SH + R + 1) * Step));
  }
  WriteSamplePlane(Result, Target);
}

}  // namespace transcript
