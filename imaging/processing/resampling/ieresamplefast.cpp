#include "ieresamplefast.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "exceptions.h"
#include "ierowbands.h"
#include "ierowboxmeans.h"
#include "ieworkbitmap.h"

namespace {

// Positions between two samples are kept as 17-bit fractions.
constexpr std::int32_t FractionBits = 17;
constexpr long double FractionOne = 1 << FractionBits;

// Where each target index falls on one axis: the source sample at or before
// it, the next one (the same at the last sample), the fraction between the
// two, and the last sample of the box that starts at Start.
struct TAxisMap {
  std::vector<std::int32_t> Start;
  std::vector<std::int32_t> Next;
  std::vector<std::int32_t> Fraction;
  std::vector<std::int32_t> End;
};

// Scale is TargetSize / SourceSize as a double. EndBias lifts the box ends
// past the rounding of exact quotients (used horizontally only).
TAxisMap MapAxis(std::int32_t SourceSize, std::int32_t TargetSize, double Scale, long double EndBias) {
  TAxisMap Map;
  const auto Count = static_cast<std::size_t>(TargetSize);
  Map.Start.resize(Count);
  Map.Next.resize(Count);
  Map.Fraction.resize(Count);
  Map.End.resize(Count);
  const std::int32_t Last = SourceSize - 1;
  for (std::int32_t I = 0; I < TargetSize; ++I) {
    const auto Index = static_cast<std::size_t>(I);
    const long double Position = I / static_cast<long double>(Scale);
    // The limits keep rounding from ever stepping past the last sample.
    const std::int32_t Start = MinOf(static_cast<std::int32_t>(Position), Last);
    Map.Start[Index] = Start;
    Map.Next[Index] = MinOf(Start + 1, Last);
    Map.Fraction[Index] = static_cast<std::int32_t>((Position - Start) * FractionOne);
    const long double EndPosition = MinOf(I + 1, TargetSize - 1) / static_cast<long double>(Scale) + EndBias;
    Map.End[Index] = MinOf(static_cast<std::int32_t>(EndPosition), Last);
  }
  return Map;
}

// A + Floor((B − A) × Fraction / 2^17): the arithmetic shift floors negative
// differences.
inline std::uint8_t Interpolate(std::int32_t A, std::int32_t B, std::int32_t Fraction) {
  return static_cast<std::uint8_t>(A + (((B - A) * Fraction) >> FractionBits));
}

template <std::int32_t Channels>
void InterpolateRow(const std::uint8_t* Source, const TAxisMap& Columns, std::uint8_t* Out) {
  const std::size_t Count = Columns.Start.size();
  for (std::size_t I = 0; I < Count; ++I, Out += Channels) {
    const std::uint8_t* A = Source + static_cast<std::ptrdiff_t>(Columns.Start[I]) * Channels;
    const std::uint8_t* B = Source + static_cast<std::ptrdiff_t>(Columns.Next[I]) * Channels;
    const std::int32_t Fraction = Columns.Fraction[I];
    for (std::int32_t C = 0; C < Channels; ++C) Out[C] = Interpolate(A[C], B[C], Fraction);
  }
}

// One source row into its scratch row: interpolated where the row grows (or
// when asked to), box means of the source samples where it shrinks.
class THorizontalPass {
 public:
  THorizontalPass(const TAxisMap& Columns, std::int32_t SourceWidth, std::int32_t Channels, bool Interpolating)
      : FColumns(Columns), FSourceWidth(SourceWidth), FChannels(Channels), FInterpolating(Interpolating) {}

  void Run(const std::uint8_t* Source, std::uint8_t* Out) const {
    if (!FInterpolating) {
      RowBoxMeans(Source, FSourceWidth, FChannels, FColumns.Start.data(), FColumns.End.data(), FColumns.Start.size(),
                  Out);
    } else if (FChannels == 3) {
      InterpolateRow<3>(Source, FColumns, Out);
    } else {
      InterpolateRow<1>(Source, FColumns, Out);
    }
  }

 private:
  const TAxisMap& FColumns;
  std::int32_t FSourceWidth;
  std::int32_t FChannels;
  bool FInterpolating;
};

// The source samples that make a band worth a thread of its own: a few
// milliseconds of work. The pass is bound by the memory bandwidth, which a
// few threads use up; more would only take processors from other work.
constexpr std::int64_t MinimumBandSamples = std::int64_t{16} << 20;

// Reports Trunc(Rows × Step) when a callback is set.
class TFastLinearProgress {
 public:
  TFastLinearProgress(TObject* Sender, const TIEProgressEvent& OnProgress, std::int32_t TotalRows)
      : FSender(Sender), FOnProgress(OnProgress), FStep(100 / (TotalRows + 0.5L)) {}
  void Report(std::int32_t Rows) const {
    if (FOnProgress) FOnProgress(FSender, static_cast<std::int32_t>(Rows * FStep));
  }

 private:
  TObject* FSender;
  const TIEProgressEvent& FOnProgress;
  long double FStep;
};

void VerticalInterpolate(const TIEWorkBitmap& Scratch, const TAxisMap& Rows, std::int32_t Row, std::uint8_t* Out) {
  const auto Index = static_cast<std::size_t>(Row);
  const std::uint8_t* A = Scratch.RowPointer(Rows.Start[Index]);
  const std::uint8_t* B = Scratch.RowPointer(Rows.Next[Index]);
  const std::int32_t Fraction = Rows.Fraction[Index];
  const std::int32_t Samples = Scratch.Width() * (Scratch.BitsPerPixel() / 8);
  for (std::int32_t X = 0; X < Samples; ++X) Out[X] = Interpolate(A[X], B[X], Fraction);
}

void VerticalBoxMean(const TIEWorkBitmap& Scratch, const TAxisMap& Rows, std::int32_t Row,
                     std::vector<std::uint32_t>& Sums, std::uint8_t* Out) {
  const auto Index = static_cast<std::size_t>(Row);
  const std::size_t Samples = Sums.size();
  std::fill(Sums.begin(), Sums.end(), 0u);
  for (std::int32_t Y = Rows.Start[Index]; Y <= Rows.End[Index]; ++Y) {
    const std::uint8_t* Line = Scratch.RowPointer(Y);
    for (std::size_t X = 0; X < Samples; ++X) Sums[X] += Line[X];
  }
  const auto Count = static_cast<std::uint32_t>(Rows.End[Index] - Rows.Start[Index] + 1);
  for (std::size_t X = 0; X < Samples; ++X) Out[X] = static_cast<std::uint8_t>(Sums[X] / Count);
}

double SizeRatio(std::int32_t TargetSize, std::int32_t SourceSize) {
  return static_cast<double>(static_cast<long double>(TargetSize) / SourceSize);
}

// Three channels: ie24RGB; one channel: any 8-bit format.
bool HasChannels(TIEBitmap& Bitmap, std::int32_t Channels) {
  const bool Layout = Channels == 3 ? Bitmap.GetPixelFormat() == ie24RGB : Bitmap.GetBitCount() == 8;
  return Layout && Bitmap.GetWidth() > 0 && Bitmap.GetHeight() > 0;
}

void ResampleFastLinearBitmap(TIEBitmap& Source, TIEBitmap& Target, std::int32_t Channels, TObject* Sender,
                              const TIEProgressEvent& OnProgress) {
  if (!HasChannels(Source, Channels) || !HasChannels(Target, Channels)) return;
  if (Source.GetWidth() == Target.GetWidth() && Source.GetHeight() == Target.GetHeight()) {
    Target.Assign(&Source);
    return;
  }
  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIERowAccessScope TargetAccess(Target, ieraWrite);
  const auto RowBytes = static_cast<std::size_t>(Target.GetWidth()) * static_cast<std::size_t>(Channels);
  TFastLinearJob Job;
  Job.SourceWidth = Source.GetWidth();
  Job.SourceHeight = Source.GetHeight();
  Job.TargetWidth = Target.GetWidth();
  Job.TargetHeight = Target.GetHeight();
  Job.Channels = Channels;
  // Only rows of a temporary file are remapped by the next GetRow.
  if (Source.Location() != ieTempFile) {
    Job.HorizontalBands =
        BandsWorthRunning(static_cast<std::int64_t>(Job.SourceWidth) * Job.SourceHeight * Channels, MinimumBandSamples);
  }
  Job.ReadSourceRow = [&Source](std::int32_t Row) -> const std::uint8_t* { return Source.GetRow(Row); };
  Job.WriteTargetRow = [&Target, RowBytes](std::int32_t Row, const std::uint8_t* Samples) {
    if (std::uint8_t* Line = Target.GetRow(Row)) std::memcpy(Line, Samples, RowBytes);
  };
  RunFastLinear(Job, Sender, OnProgress);
}

}  // namespace

void RunFastLinear(const TFastLinearJob& Job, TObject* Sender, const TIEProgressEvent& OnProgress) {
  const std::int32_t SW = Job.SourceWidth, SH = Job.SourceHeight, TW = Job.TargetWidth, TH = Job.TargetHeight;
  if (SW < 1 || SH < 1 || TW < 1 || TH < 1 || (Job.Channels != 1 && Job.Channels != 3)) return;
  const double ScaleX = SizeRatio(TW, SW), ScaleY = SizeRatio(TH, SH);
  const TAxisMap Columns = MapAxis(SW, TW, ScaleX, 1e-10L);
  const TAxisMap Rows = MapAxis(SH, TH, ScaleY, 0);
  TIEWorkBitmap Scratch(TW, SH, Job.Channels * 8);
  if (Scratch.Bits() == nullptr) throw EOutOfMemory("Out of memory");
  const TFastLinearProgress Progress(Sender, OnProgress, SH + TH);

  const THorizontalPass Horizontal(Columns, SW, Job.Channels, Job.InterpolateOnly || ScaleX > 1);
  const auto RowBytes = static_cast<std::size_t>(TW) * static_cast<std::size_t>(Job.Channels);
  const auto ScanRow = [&Horizontal, &Scratch, RowBytes](std::int32_t Y, const std::uint8_t* Line) {
    if (Line != nullptr) {
      Horizontal.Run(Line, Scratch.RowPointer(Y));
    } else {
      std::memset(Scratch.RowPointer(Y), 0, RowBytes);
    }
  };
  if (Job.HorizontalBands > 1) {
    std::vector<const std::uint8_t*> Lines(static_cast<std::size_t>(SH));
    for (std::int32_t Y = 0; Y < SH; ++Y) Lines[static_cast<std::size_t>(Y)] = Job.ReadSourceRow(Y);
    ScanRowsInBands(
        SH, Job.HorizontalBands, [&ScanRow, &Lines](std::int32_t Y) { ScanRow(Y, Lines[static_cast<std::size_t>(Y)]); },
        [&Progress](std::int32_t Y) { Progress.Report(Y); });
  } else {
    for (std::int32_t Y = 0; Y < SH; ++Y) {
      ScanRow(Y, Job.ReadSourceRow(Y));
      Progress.Report(Y);
    }
  }

  const bool VerticalInterpolating = Job.InterpolateOnly || ScaleY > 1;
  std::vector<std::uint8_t> Out(RowBytes);
  std::vector<std::uint32_t> Sums(VerticalInterpolating ? 0 : RowBytes);
  for (std::int32_t Row = 0; Row < TH; ++Row) {
    if (VerticalInterpolating) {
      VerticalInterpolate(Scratch, Rows, Row, Out.data());
    } else {
      VerticalBoxMean(Scratch, Rows, Row, Sums, Out.data());
    }
    Job.WriteTargetRow(Row, Out.data());
    Progress.Report(SH + Row);
  }
}

void ResampleFastLinear24(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender, const TIEProgressEvent& OnProgress) {
  ResampleFastLinearBitmap(Source, Target, 3, Sender, OnProgress);
}

void ResampleFastLinear8(TIEBitmap& Source, TIEBitmap& Target) {
  ResampleFastLinearBitmap(Source, Target, 1, nullptr, {});
}
