#include "ienearest.h"

#include <cstring>
#include <vector>

#include "iepixelrows.h"
#include "iequantizer.h"

namespace {

// Source index of every target index: Trunc(i × (SourceSize / TargetSize)),
// the quotient held as a double. Limited to the source so that a quotient
// rounded upwards can never reach past its last pixel.
std::vector<std::int32_t> NearestIndexes(std::int32_t SourceSize, std::int32_t TargetSize) {
  const double Ratio = static_cast<double>(static_cast<long double>(SourceSize) / TargetSize);
  std::vector<std::int32_t> Indexes(static_cast<std::size_t>(TargetSize));
  for (std::int32_t I = 0; I < TargetSize; ++I) {
    Indexes[static_cast<std::size_t>(I)] =
        MinOf(static_cast<std::int32_t>(static_cast<long double>(I) * Ratio), SourceSize - 1);
  }
  return Indexes;
}

template <std::size_t PixelBytes>
void PickBytePixels(const std::uint8_t* Source, std::uint8_t* Target, const std::vector<std::int32_t>& Columns) {
  for (const std::int32_t Column : Columns) {
    std::memcpy(Target, Source + static_cast<std::size_t>(Column) * PixelBytes, PixelBytes);
    Target += PixelBytes;
  }
}

void PickRowPixels(std::int32_t BitCount, const std::uint8_t* Source, std::uint8_t* Target,
                   const std::vector<std::int32_t>& Columns) {
  switch (BitCount) {
    case 1:
      IEPackRowBits(Target, static_cast<std::int32_t>(Columns.size()), [Source, &Columns](std::int32_t X) {
        return GetRowBit(Source, Columns[static_cast<std::size_t>(X)]) != 0;
      });
      break;
    case 8: PickBytePixels<1>(Source, Target, Columns); break;
    case 16: PickBytePixels<2>(Source, Target, Columns); break;
    case 24: PickBytePixels<3>(Source, Target, Columns); break;
    case 32: PickBytePixels<4>(Source, Target, Columns); break;
    case 48: PickBytePixels<6>(Source, Target, Columns); break;
    default: break;
  }
}

// Reports Trunc(Row × 100 / (Height + 0.5)) whenever it changes.
class TNearestProgress {
 public:
  TNearestProgress(TObject* Sender, const TIEProgressEvent& OnProgress, std::int32_t Height)
      : FSender(Sender), FOnProgress(OnProgress), FStep(100.0L / (Height + 0.5L)) {}
  void RowDone(std::int32_t Row) {
    if (!FOnProgress) return;
    const auto Percent = static_cast<std::int32_t>(Row * FStep);
    if (Percent == FLastReported) return;
    FLastReported = Percent;
    FOnProgress(FSender, Percent);
  }

 private:
  TObject* FSender;
  const TIEProgressEvent& FOnProgress;
  long double FStep;
  std::int32_t FLastReported = -1;
};

}  // namespace

TIEBitmap& ResampleNearest(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender, const TIEProgressEvent& OnProgress) {
  // A bitmap stretched into itself keeps its size, so it is already the result.
  if (&Source == &Target) return Target;
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  const std::int32_t SourceWidth = Source.GetWidth(), SourceHeight = Source.GetHeight();
  if (Format == ieNoFormat || SourceWidth < 1 || SourceHeight < 1) return Target;
  const std::int32_t TargetWidth = Target.GetWidth(), TargetHeight = Target.GetHeight();
  if (TargetWidth < 1 || TargetHeight < 1) return Target;
  // Pixels of another width would be written past the target's rows.
  if (Target.GetPixelFormat() != Format && !Target.AllocatePixels(TargetWidth, TargetHeight, Format)) return Target;

  const std::vector<std::int32_t> Columns = NearestIndexes(SourceWidth, TargetWidth);
  const std::vector<std::int32_t> Rows = NearestIndexes(SourceHeight, TargetHeight);
  const std::int32_t BitCount = Source.GetBitCount();
  // The target row is built here, so that a run of target rows from one
  // source row is picked only once and file-backed rows are touched one at a time.
  std::vector<std::uint8_t> Picked(static_cast<std::size_t>(Target.GetRowLength()));
  TNearestProgress Progress(Sender, OnProgress, TargetHeight);
  {
    TIERowAccessScope SourceAccess(Source, ieraRead);
    TIERowAccessScope TargetAccess(Target, ieraWrite);
    std::int32_t PickedFrom = -1;
    for (std::int32_t Y = 0; Y < TargetHeight; ++Y) {
      const std::int32_t SourceRow = Rows[static_cast<std::size_t>(Y)];
      if (SourceRow != PickedFrom) {
        const std::uint8_t* Row = Source.GetRow(SourceRow);
        if (Row != nullptr) PickRowPixels(BitCount, Row, Picked.data(), Columns);
        PickedFrom = SourceRow;
      }
      std::uint8_t* Out = Target.GetRow(Y);
      if (Out != nullptr) std::memcpy(Out, Picked.data(), Picked.size());
      Progress.RowDone(Y);
    }
  }
  if (Format == ie8p) Source.ClonePaletteInto(Target);
  return Target;
}
