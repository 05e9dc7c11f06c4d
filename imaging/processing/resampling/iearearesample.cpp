#include "iearearesample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Cuts closer than this to a target edge count as lying on it.
constexpr long double CutTolerance = 1e-4L;

// One piece of an axis between two consecutive cuts.
struct TAxisPiece {
  std::int32_t Target;  // the target pixel the piece belongs to
  std::int32_t Source;  // the source pixel the piece lies in
  long double Length;
  long double Position;  // where the piece ends within its source pixel
  bool EndsTargetPixel;
};

// Walks one axis from 0, cutting it at every source pixel edge and every
// target pixel edge (multiples of Ratio): a target edge is taken when the next
// source edge lies at or beyond it, else the source edge.
std::vector<TAxisPiece> CutAxis(std::int32_t TargetSize, double Ratio) {
  std::vector<TAxisPiece> Pieces;
  long double Done = 0;
  std::int32_t Source = 0, Target = 0;
  while (Target < TargetSize) {
    const long double TargetEdge = static_cast<long double>(Target + 1) * Ratio;
    const long double SourceEdge = static_cast<long double>(Source) + 1;
    if (SourceEdge >= TargetEdge - CutTolerance) {
      Pieces.push_back({Target, Source, TargetEdge - Done, TargetEdge - Source, true});
      Done = TargetEdge;
      ++Target;
    } else {
      Pieces.push_back({Target, Source, SourceEdge - Done, 1, false});
      Done = SourceEdge;
      ++Source;
    }
  }
  return Pieces;
}

long double CubicNear(long double U) { return U * U * U - 2 * U * U + 1; }
long double CubicFar(long double U) { return -U * U * U + 5 * U * U - 8 * U + 4; }

// The sample positions of one x piece: the offsets, in samples, of the
// columns −1, 0, +1 and +2 around its source pixel, edges repeated.
struct TColumnTaps {
  std::int32_t Target;
  long double Length;
  long double Fx;
  std::array<std::size_t, 4> Offset;
};

enum TSampling : std::uint8_t { smBox, smLinearX, smLinearY, smLinearXY, smCubicX, smCubicY, smCubicXY };

TSampling ChooseSampling(bool InterpolateX, bool InterpolateY, bool Bicubic) {
  if (InterpolateX && InterpolateY) return Bicubic ? smCubicXY : smLinearXY;
  if (InterpolateX) return Bicubic ? smCubicX : smLinearX;
  if (InterpolateY) return Bicubic ? smCubicY : smLinearY;
  return smBox;
}

// Whether a sampling interpolates along x, so that each buffered row's values
// at the x pieces are worked out once per source row rather than once per y piece.
constexpr bool InterpolatesX(TSampling Sampling) {
  return Sampling == smLinearX || Sampling == smLinearXY || Sampling == smCubicX || Sampling == smCubicXY;
}

// Resamples one bitmap whose samples are TSample (bytes or words) with
// Channels interleaved samples per pixel.
template <typename TSample>
class TAreaResampler {
 public:
  TAreaResampler(TIEBitmap& Source, TIEBitmap& Target, std::int32_t Channels, bool Bicubic)
      : FSource(Source),
        FTarget(Target),
        FChannels(Channels),
        FSourceWidth(Source.GetWidth()),
        FSourceHeight(Source.GetHeight()),
        FTargetWidth(Target.GetWidth()),
        FTargetHeight(Target.GetHeight()),
        FRatioX(static_cast<double>(static_cast<long double>(FSourceWidth) / FTargetWidth)),
        FRatioY(static_cast<double>(static_cast<long double>(FSourceHeight) / FTargetHeight)),
        FSampling(ChooseSampling(FRatioX < 1, FRatioY < 1, Bicubic)),
        FColumns(ColumnTaps()) {}

  void Run(TObject* Sender, const TIEProgressEvent& OnProgress) {
    for (auto& Row : FRows) Row.resize(static_cast<std::size_t>(FSourceWidth) * FChannels);
    if (InterpolatesX(FSampling)) {
      for (auto& Values : FRowValues) Values.resize(FColumns.size() * static_cast<std::size_t>(FChannels));
    }
    // Previous, current, next and next but one; row 0 is its own previous.
    for (std::size_t Slot = 0; Slot < 4; ++Slot) LoadRow(Slot, MaxOf(static_cast<std::int32_t>(Slot) - 1, 0));
    std::vector<double> Sums(static_cast<std::size_t>(FTargetWidth) * FChannels, 0.0);
    std::vector<TSample> Out(Sums.size());
    const long double Area = static_cast<long double>(FRatioX) * FRatioY;
    std::int32_t CurrentRow = 0;
    for (const TAxisPiece& Piece : CutAxis(FTargetHeight, FRatioY)) {
      for (; CurrentRow < Piece.Source; ++CurrentRow) NextSourceRow(CurrentRow + 1);
      Accumulate(Piece.Length, Piece.Position, Sums);
      if (!Piece.EndsTargetPixel) continue;
      for (std::size_t I = 0; I < Sums.size(); ++I) {
        const long double Mean = std::nearbyint(Sums[I] * 1 / Area);
        Out[I] = static_cast<TSample>(std::clamp<long double>(Mean, 0, MaxSample));
      }
      std::fill(Sums.begin(), Sums.end(), 0.0);
      std::uint8_t* TargetRow = FTarget.GetRow(Piece.Target);
      if (TargetRow != nullptr) std::memcpy(TargetRow, Out.data(), Out.size() * sizeof(TSample));
      if (OnProgress) {
        OnProgress(Sender, static_cast<std::int32_t>(static_cast<long double>(Piece.Target + 1) / FTargetHeight * 100));
      }
    }
  }

 private:
  static constexpr long double MaxSample = static_cast<long double>(static_cast<TSample>(~TSample{0}));

  std::vector<TColumnTaps> ColumnTaps() const {
    std::vector<TColumnTaps> Columns;
    for (const TAxisPiece& Piece : CutAxis(FTargetWidth, FRatioX)) {
      TColumnTaps Taps{Piece.Target, Piece.Length, Piece.Position, {}};
      for (std::int32_t Tap = 0; Tap < 4; ++Tap) {
        const std::int32_t Column = std::clamp(Piece.Source + Tap - 1, 0, FSourceWidth - 1);
        Taps.Offset[static_cast<std::size_t>(Tap)] = static_cast<std::size_t>(Column) * FChannels;
      }
      Columns.push_back(Taps);
    }
    return Columns;
  }

  // Copies source row Row (limited to the image) into buffer Slot: rows of a
  // file-backed source stay valid only until the next one is asked for.
  void LoadRow(std::size_t Slot, std::int32_t Row) {
    const std::uint8_t* Pixels = FSource.GetRow(std::clamp(Row, 0, FSourceHeight - 1));
    if (Pixels != nullptr) std::memcpy(FRows[Slot].data(), Pixels, FRows[Slot].size() * sizeof(TSample));
    if (InterpolatesX(FSampling)) InterpolateRow(Slot);
  }

  // The y walk entered source row Current: the buffers move up by one.
  void NextSourceRow(std::int32_t Current) {
    std::rotate(FRows.begin(), FRows.begin() + 1, FRows.end());
    std::rotate(FRowValues.begin(), FRowValues.begin() + 1, FRowValues.end());
    LoadRow(3, Current + 2);
  }

  // The values of buffered row Slot at every x piece: cubic ones rounded when
  // they are interpolated along y in turn.
  void InterpolateRow(std::size_t Slot) {
    const std::vector<TSample>& Row = FRows[Slot];
    long double* Values = FRowValues[Slot].data();
    for (const TColumnTaps& X : FColumns) {
      for (std::size_t Channel = 0; Channel < static_cast<std::size_t>(FChannels); ++Channel) {
        switch (FSampling) {
          case smCubicXY: *Values = std::nearbyint(Cubic(Row, X, Channel)); break;
          case smCubicX: *Values = Cubic(Row, X, Channel); break;
          default: *Values = Linear(Row, X, Channel); break;
        }
        ++Values;
      }
    }
  }

  long double Linear(const std::vector<TSample>& Row, const TColumnTaps& X, std::size_t Channel) const {
    return (1 - X.Fx) * Row[X.Offset[1] + Channel] + X.Fx * Row[X.Offset[2] + Channel];
  }

  long double Cubic(const std::vector<TSample>& Row, const TColumnTaps& X, std::size_t Channel) const {
    return CubicInterpolate4(Row[X.Offset[0] + Channel], Row[X.Offset[1] + Channel], Row[X.Offset[2] + Channel],
                             Row[X.Offset[3] + Channel], MaxSample, 0, X.Fx);
  }

  // Piece is the index of X among the x pieces.
  template <TSampling Mode>
  long double Sample(const TColumnTaps& X, std::size_t Piece, long double Fy, std::size_t Channel) const {
    const std::size_t At = X.Offset[1] + Channel;
    const std::size_t Value = Piece * static_cast<std::size_t>(FChannels) + Channel;
    if constexpr (Mode == smLinearX || Mode == smCubicX) return FRowValues[1][Value];
    if constexpr (Mode == smLinearY) return (1 - Fy) * FRows[1][At] + Fy * FRows[2][At];
    if constexpr (Mode == smLinearXY) return (1 - Fy) * FRowValues[1][Value] + Fy * FRowValues[2][Value];
    if constexpr (Mode == smCubicY) {
      return CubicInterpolate4(FRows[0][At], FRows[1][At], FRows[2][At], FRows[3][At], MaxSample, 0, Fy);
    }
    if constexpr (Mode == smCubicXY) {
      return CubicInterpolate4(FRowValues[0][Value], FRowValues[1][Value], FRowValues[2][Value], FRowValues[3][Value],
                               MaxSample, 0, Fy);
    }
    return FRows[1][At];
  }

  // Adds one y piece of the current source row to every target pixel of the row.
  template <TSampling Mode>
  void AccumulateAs(long double Height, long double Fy, std::vector<double>& Sums) const {
    for (std::size_t Piece = 0; Piece < FColumns.size(); ++Piece) {
      const TColumnTaps& X = FColumns[Piece];
      const long double Weight = X.Length * Height;
      double* Sum = &Sums[static_cast<std::size_t>(X.Target) * FChannels];
      for (std::size_t Channel = 0; Channel < static_cast<std::size_t>(FChannels); ++Channel) {
        Sum[Channel] = static_cast<double>(Sum[Channel] + Weight * Sample<Mode>(X, Piece, Fy, Channel));
      }
    }
  }

  void Accumulate(long double Height, long double Fy, std::vector<double>& Sums) const {
    switch (FSampling) {
      case smBox: AccumulateAs<smBox>(Height, Fy, Sums); break;
      case smLinearX: AccumulateAs<smLinearX>(Height, Fy, Sums); break;
      case smLinearY: AccumulateAs<smLinearY>(Height, Fy, Sums); break;
      case smLinearXY: AccumulateAs<smLinearXY>(Height, Fy, Sums); break;
      case smCubicX: AccumulateAs<smCubicX>(Height, Fy, Sums); break;
      case smCubicY: AccumulateAs<smCubicY>(Height, Fy, Sums); break;
      case smCubicXY: AccumulateAs<smCubicXY>(Height, Fy, Sums); break;
    }
  }

  TIEBitmap& FSource;
  TIEBitmap& FTarget;
  std::int32_t FChannels;
  std::int32_t FSourceWidth, FSourceHeight, FTargetWidth, FTargetHeight;
  double FRatioX, FRatioY;
  TSampling FSampling;
  std::vector<TColumnTaps> FColumns;
  // Source rows previous, current, next and next but one, and (when sampling
  // along x) their values at the x pieces.
  std::array<std::vector<TSample>, 4> FRows;
  std::array<std::vector<long double>, 4> FRowValues;
};

template <typename TSample>
void ResampleArea(TIEBitmap& Source, TIEBitmap& Target, std::int32_t Channels, bool Bicubic, TObject* Sender,
                  const TIEProgressEvent& OnProgress) {
  // The result is built from rows already read, but a bitmap resampled into
  // itself keeps its size and is already the result.
  if (&Source == &Target) return;
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  const std::int32_t TargetWidth = Target.GetWidth(), TargetHeight = Target.GetHeight();
  if (Source.GetWidth() < 1 || Source.GetHeight() < 1 || TargetWidth < 1 || TargetHeight < 1) return;
  // Samples of another width would be written past the target's rows.
  if (Target.GetPixelFormat() != Format && !Target.AllocatePixels(TargetWidth, TargetHeight, Format)) return;
  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIERowAccessScope TargetAccess(Target, ieraWrite);
  TAreaResampler<TSample>(Source, Target, Channels, Bicubic).Run(Sender, OnProgress);
}

}  // namespace

long double CubicInterpolate4(long double A, long double B, long double C, long double D, long double Max,
                              long double Min, long double T) {
  const long double Value = A * CubicFar(T + 1) + B * CubicNear(T) + C * CubicNear(1 - T) + D * CubicFar(2 - T);
  return Value < Min ? Min : Value > Max ? Max : Value;
}

void ResampleAreaInterp8(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic, TObject* Sender,
                         const TIEProgressEvent& OnProgress) {
  switch (Source.GetPixelFormat()) {
    case ie8g: ResampleArea<std::uint8_t>(Source, Target, 1, Bicubic, Sender, OnProgress); break;
    case ie24RGB: ResampleArea<std::uint8_t>(Source, Target, 3, Bicubic, Sender, OnProgress); break;
    default: break;
  }
}

void ResampleAreaInterp16(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic, TObject* Sender,
                          const TIEProgressEvent& OnProgress) {
  switch (Source.GetPixelFormat()) {
    case ieGray16: ResampleArea<std::uint16_t>(Source, Target, 1, Bicubic, Sender, OnProgress); break;
    case ieRGB48: ResampleArea<std::uint16_t>(Source, Target, 3, Bicubic, Sender, OnProgress); break;
    default: break;
  }
}
