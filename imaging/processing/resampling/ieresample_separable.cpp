// The separable filter: a horizontal pass of integer-weighted sums into a
// scratch image of target width and source height, then a vertical pass into
// the target.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "exceptions.h"
#include "iemask.h"
#include "iepi.h"
#include "iepixelhelpers.h"
#include "ieresample.h"
#include "iesaturatingmath.h"
#include "ieworkbitmap.h"

namespace {

// Powers are formed first, then the terms left to right, in extended precision.

double TriangleKernel(double X) {
  const long double A = std::fabs(static_cast<long double>(X));
  return A < 1 ? static_cast<double>(1 - A) : 0;
}

double HermiteKernel(double X) {
  const long double A = std::fabs(static_cast<long double>(X));
  return A < 1 ? static_cast<double>((2 * A - 3) * (A * A) + 1) : 0;
}

double BellKernel(double X) {
  const long double A = std::fabs(static_cast<long double>(X));
  if (A < 0.5L) return static_cast<double>(0.75L - A * A);
  if (A < 1.5L) return static_cast<double>(0.5L * ((A - 1.5L) * (A - 1.5L)));
  return 0;
}

double BSplineKernel(double X) {
  const long double A = std::fabs(static_cast<long double>(X));
  if (A < 1) return static_cast<double>((A * A * A) / 2 - (A * A) + 2.0L / 3);
  if (A < 2) return static_cast<double>((2 - A) * (2 - A) * (2 - A) / 6);
  return 0;
}

long double Sinc(long double X) {
  if (X == 0) return 1;
  const long double PiX = Pi * X;
  return std::sin(PiX) / PiX;
}

double Lanczos3Kernel(double X) {
  const long double A = std::fabs(static_cast<long double>(X));
  return A < 3 ? static_cast<double>(Sinc(A) * Sinc(A / 3)) : 0;
}

double MitchellKernel(double X) {
  const long double A = std::fabs(static_cast<long double>(X));
  if (A < 1) return static_cast<double>((7 * (A * A * A) - 12 * (A * A) + 16.0L / 3) / 6);
  if (A < 2) return static_cast<double>((-7.0L / 3 * (A * A * A) + 12 * (A * A) - 20 * A + 32.0L / 3) / 6);
  return 0;
}

double BoxKernel(double X) { return X > -0.5 && X <= 0.5 ? 1 : 0; }

double LinearKernel(double X) {
  if (X >= -1 && X < 0) return static_cast<double>(static_cast<long double>(X) + 1);
  if (X >= 0 && X < 1) return static_cast<double>(1 - static_cast<long double>(X));
  return 0;
}

// Indexed by filter value - 1, rfTriangle to rfLinear.
constexpr TResampleFilterEntry FilterTable[] = {
    {TriangleKernel, 1.0}, {HermiteKernel, 1.0},  {BellKernel, 1.5}, {BSplineKernel, 2.0},
    {Lanczos3Kernel, 3.0}, {MitchellKernel, 2.0}, {BoxKernel, 1.0},  {LinearKernel, 1.0},
};

// The sources of every target column (or row), merged per source index: index
// First + k carries Weights[Offset + k] for k < Count. Pairs that land on the
// same index after reflection add up, and zero weights inside the span change
// neither sum, so each target reads one contiguous run of samples.
struct TContributorTable {
  std::vector<std::int32_t> First;
  std::vector<std::int32_t> Count;
  std::vector<std::int32_t> Offset;
  std::vector<std::int32_t> WeightSum;
  std::vector<std::int32_t> Weights;
};

// Mirrors an index that falls off either end back into 0 .. Size - 1.
std::int32_t ReflectIndex(std::int64_t J, std::int32_t Size) {
  if (J < 0) {
    J = -J;
  } else if (J >= Size) {
    J = 2 * static_cast<std::int64_t>(Size) - 1 - J;
  }
  return static_cast<std::int32_t>(J < 0 ? 0 : J >= Size ? Size - 1 : J);
}

double ScaleOf(std::int32_t SourceSize, std::int32_t TargetSize) {
  // The first and last pixels of source and target line up.
  if (SourceSize == 1 || TargetSize == 1) return static_cast<double>(static_cast<long double>(TargetSize) / SourceSize);
  return static_cast<double>(static_cast<long double>(TargetSize - 1) / (SourceSize - 1));
}

TContributorTable BuildContributors(const TResampleFilterEntry& Filter, std::int32_t SourceSize,
                                    std::int32_t TargetSize) {
  const double Scale = ScaleOf(SourceSize, TargetSize);
  const bool Enlarging = Scale >= 1;
  const long double Support = Filter.Support;
  const long double Width = Enlarging ? Support : Support / Scale;
  TContributorTable Table;
  Table.First.resize(TargetSize);
  Table.Count.resize(TargetSize);
  Table.Offset.resize(TargetSize);
  Table.WeightSum.resize(TargetSize);
  std::vector<std::int32_t> Merged(SourceSize, 0);
  for (std::int32_t I = 0; I < TargetSize; ++I) {
    const long double Center = I / static_cast<long double>(Scale);
    const std::int32_t Low = FloorToInt(Center - Width), High = CeilToInt(Center + Width);
    // Shrinking stretches the kernel over 1 / Scale source pixels.
    auto KernelAt = [&](std::int64_t J) {
      const long double Distance = Center - J;
      return Filter.Kernel(static_cast<double>(Enlarging ? Distance : Distance * Scale));
    };
    std::int32_t MinIndex = SourceSize, MaxIndex = -1;
    auto Add = [&](std::int64_t J, std::int32_t Weight) {
      const std::int32_t Index = ReflectIndex(J, SourceSize);
      Merged[Index] += Weight;
      MinIndex = std::min(MinIndex, Index);
      MaxIndex = std::max(MaxIndex, Index);
    };
    for (std::int64_t J = Low; J <= High; ++J) {
      const std::int32_t Weight =
          Enlarging ? RoundToInt32(KernelAt(J) * 256.0L) : RoundToInt32(KernelAt(J) * 256.0L * Scale);
      if (Weight != 0) Add(J, Weight);
    }
    if (MaxIndex < 0) {
      // Strong reductions round every weight to 0, which would blacken the
      // image; average the kernel's positive part evenly instead.
      for (std::int64_t J = Low; J <= High; ++J) {
        if (KernelAt(J) > 0) Add(J, 1);
      }
    }
    if (MaxIndex < 0) MinIndex = 0;
    Table.First[I] = MinIndex;
    Table.Count[I] = MaxIndex - MinIndex + 1;
    Table.Offset[I] = static_cast<std::int32_t>(Table.Weights.size());
    std::int32_t Sum = 0;
    for (std::int32_t Index = MinIndex; Index <= MaxIndex; ++Index) {
      Table.Weights.push_back(Merged[Index]);
      Sum += Merged[Index];
      Merged[Index] = 0;
    }
    Table.WeightSum[I] = Sum;
  }
  return Table;
}

// Total div Sum, or Total shr 8 (unsigned) when the weights cancel out,
// limited to a byte. Totals are 32-bit and wrap as such.
std::uint8_t WeightedValue(std::uint32_t Total, std::int32_t Sum) {
  if (Sum != 0) {
    const std::int32_t Signed = static_cast<std::int32_t>(Total);
    // The one quotient that does not fit: INT32_MIN div -1.
    if (Sum == -1) return Signed == std::numeric_limits<std::int32_t>::min() ? 255 : ClampByte(-Signed);
    return ClampByte(Signed / Sum);
  }
  const std::uint32_t Shifted = Total >> 8;
  return Shifted > 255 ? 255 : static_cast<std::uint8_t>(Shifted);
}

// One row of Channels-sample pixels, filtered along the row.
template <int Channels>
void FilterRow(const std::uint8_t* Source, std::uint8_t* Target, const TContributorTable& Table) {
  const std::int32_t TargetWidth = static_cast<std::int32_t>(Table.First.size());
  for (std::int32_t I = 0; I < TargetWidth; ++I) {
    const std::uint8_t* Sample = Source + static_cast<std::ptrdiff_t>(Table.First[I]) * Channels;
    const std::int32_t* Weight = Table.Weights.data() + Table.Offset[I];
    const std::int32_t Count = Table.Count[I];
    std::uint32_t Total[Channels] = {};
    for (std::int32_t K = 0; K < Count; ++K, Sample += Channels) {
      const std::uint32_t W = static_cast<std::uint32_t>(Weight[K]);
      for (int C = 0; C < Channels; ++C) Total[C] += W * Sample[C];
    }
    for (int C = 0; C < Channels; ++C) *Target++ = WeightedValue(Total[C], Table.WeightSum[I]);
  }
}

// Target row I of the vertical pass: the weighted sum of scratch rows,
// Samples bytes each, into Target; with Replicate every result byte is
// written three times (grey into blue, green and red).
void FilterColumns(const std::vector<std::uint8_t*>& ScratchRows, std::int32_t I, const TContributorTable& Table,
                   std::int32_t Samples, std::vector<std::uint32_t>& Totals, std::uint8_t* Target, bool Replicate) {
  std::fill(Totals.begin(), Totals.end(), 0u);
  const std::int32_t* Weight = Table.Weights.data() + Table.Offset[I];
  for (std::int32_t K = 0; K < Table.Count[I]; ++K) {
    const std::uint32_t W = static_cast<std::uint32_t>(Weight[K]);
    if (W == 0) continue;
    const std::uint8_t* Row = ScratchRows[Table.First[I] + K];
    for (std::int32_t X = 0; X < Samples; ++X) Totals[X] += W * Row[X];
  }
  const std::int32_t Sum = Table.WeightSum[I];
  for (std::int32_t X = 0; X < Samples; ++X) {
    const std::uint8_t Value = WeightedValue(Totals[X], Sum);
    *Target++ = Value;
    if (Replicate) {
      *Target++ = Value;
      *Target++ = Value;
    }
  }
}

// Reports Trunc(Done × Step) when it differs from the last value reported.
class TSeparableProgress {
 public:
  TSeparableProgress(std::int32_t Rows, TObject* Sender, const TIEProgressEvent& OnProgress)
      : FStep(100.0L / (Rows + 0.5L)), FSender(Sender), FOnProgress(OnProgress) {}
  void RowsDone(std::int32_t Done) {
    if (!FOnProgress) return;
    const std::int32_t Percent = static_cast<std::int32_t>(Done * FStep);
    if (Percent == FLast) return;
    FLast = Percent;
    FOnProgress(FSender, Percent);
  }

 private:
  long double FStep;
  TObject* FSender;
  const TIEProgressEvent& FOnProgress;
  std::int32_t FLast = -1;
};

std::uint8_t* CheckedRow(std::uint8_t* Row) {
  if (Row == nullptr) throw EOutOfMemory("Out of memory");
  return Row;
}

// Source rows as bytes: 24-bit and 8-bit rows as they are, 1-bit rows
// expanded to 0 / 255 into a buffer of one byte per pixel.
class TSourceRows {
 public:
  explicit TSourceRows(TIEBitmap& Source) : FSource(Source), FBilevel(Source.GetPixelFormat() == ie1g) {
    if (FBilevel) FExpanded.resize(Source.GetWidth());
  }
  const std::uint8_t* Row(std::int32_t Y) {
    std::uint8_t* Packed = CheckedRow(FSource.GetRow(Y));
    if (!FBilevel) return Packed;
    for (std::size_t X = 0; X < FExpanded.size(); ++X) FExpanded[X] = (Packed[X >> 3] & (0x80 >> (X & 7))) ? 255 : 0;
    return FExpanded.data();
  }

 private:
  TIEBitmap& FSource;
  bool FBilevel;
  std::vector<std::uint8_t> FExpanded;
};

}  // namespace

const TResampleFilterEntry* ResampleFilterEntry(TResampleFilter Filter) {
  if (Filter < rfTriangle || Filter > rfLinear) return nullptr;
  return &FilterTable[Filter - rfTriangle];
}

void ResampleSeparable(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender,
                       const TIEProgressEvent& OnProgress) {
  const TResampleFilterEntry* Entry = ResampleFilterEntry(Filter);
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  if (Entry == nullptr || (Format != ie24RGB && Format != ie8g && Format != ie1g)) return;
  const std::int32_t SourceWidth = Source.GetWidth(), SourceHeight = Source.GetHeight();
  const std::int32_t TargetWidth = Target.GetWidth(), TargetHeight = Target.GetHeight();
  if (SourceWidth < 1 || SourceHeight < 1 || TargetWidth < 1 || TargetHeight < 1) return;
  // Bilevel sources come out as grey in a 24-bit target.
  const TIEBitmapPixelFormat TargetFormat = Format == ie8g ? ie8g : ie24RGB;
  if (Target.GetPixelFormat() != TargetFormat && !Target.AllocatePixels(TargetWidth, TargetHeight, TargetFormat)) {
    return;
  }
  const std::int32_t Channels = Format == ie24RGB ? 3 : 1;
  const TContributorTable Columns = BuildContributors(*Entry, SourceWidth, TargetWidth);
  const TContributorTable Rows = BuildContributors(*Entry, SourceHeight, TargetHeight);

  // 24-bit scratch in a work bitmap, single samples in an 8-bit mask plane.
  TIEWorkBitmap Scratch24(Channels == 3 ? TargetWidth : 0, SourceHeight, 24);
  TIEMask Scratch8;
  if (Channels == 1 && !Scratch8.AllocatePlane(TargetWidth, SourceHeight, 8)) throw EOutOfMemory("Out of memory");
  if (Channels == 3 && Scratch24.Bits() == nullptr) throw EOutOfMemory("Out of memory");
  std::vector<std::uint8_t*> ScratchRows(SourceHeight);
  for (std::int32_t Y = 0; Y < SourceHeight; ++Y) {
    ScratchRows[Y] = Channels == 3 ? Scratch24.RowPointer(Y) : Scratch8.RowPointer(Y);
  }

  const TIEProgressEvent NoProgress;
  TSeparableProgress Progress(SourceHeight + TargetHeight, Sender, Format == ie24RGB ? OnProgress : NoProgress);
  {
    TIERowAccessScope SourceAccess(Source, ieraRead);
    TSourceRows SourceRows(Source);
    for (std::int32_t Y = 0; Y < SourceHeight; ++Y) {
      if (Channels == 3) {
        FilterRow<3>(SourceRows.Row(Y), ScratchRows[Y], Columns);
      } else {
        FilterRow<1>(SourceRows.Row(Y), ScratchRows[Y], Columns);
      }
      Progress.RowsDone(Y + 1);
    }
  }
  TIERowAccessScope TargetAccess(Target, ieraWrite);
  const std::int32_t Samples = TargetWidth * Channels;
  std::vector<std::uint32_t> Totals(Samples);
  for (std::int32_t Y = 0; Y < TargetHeight; ++Y) {
    FilterColumns(ScratchRows, Y, Rows, Samples, Totals, CheckedRow(Target.GetRow(Y)), Format == ie1g);
    Progress.RowsDone(SourceHeight + Y + 1);
  }
}
