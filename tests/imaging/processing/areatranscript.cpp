// Written for clarity, not speed: the whole source is copied first and every
// sample is fetched through one clamped accessor.
#include "areatranscript.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "iebitmap.h"

namespace transcript {

namespace {

// Weight of a sample at distance U from 0 to 1: 1 at distance 0 and 0 at distance 1. With K2 it
// makes the four weights of a cubic add up to 1, so flat areas stay flat.
long double K1(long double U) { return U * U * U - 2 * U * U + 1; }
// Weight for distances 1 to 2, zero at both ends. Halfway between two samples the weights are
// -0.125, 0.625, 0.625 and -0.125.
long double K2(long double U) { return -U * U * U + 5 * U * U - 8 * U + 4; }

// One piece of a line cut at every source and every target pixel edge.
struct TPiece {
  long double Length;
  // Position within the source pixel where the piece ends.
  long double F;
  std::int32_t SourceIndex;
  std::int32_t TargetIndex;
};

// Walks both sets of edges at once, in source units, Ratio being source pixels per target pixel.
// Three pixels onto two (Ratio 1.5) give lengths 1 and 0.5 for target 0, then 0.5 and 1 for target
// 1.
std::vector<TPiece> CutLine(std::int32_t TargetCount, double Ratio) {
  std::vector<TPiece> Pieces;
  long double Position = 0;
  std::int32_t SourceIndex = 0;
  std::int32_t TargetIndex = 0;
  while (TargetIndex < TargetCount) {
    const long double SourceEdge = SourceIndex + 1;
    const long double TargetEdge = (TargetIndex + 1) * static_cast<long double>(Ratio);
    // The tolerance lets a target edge just past a source edge count as meeting it, so rounding in
    // Ratio does not push the last target edge into a source pixel beyond the end. SourceIndex
    // stays put here, so after edges that meet exactly the next piece has length 0.
    if (SourceEdge >= TargetEdge - 1e-4L) {
      Pieces.push_back({TargetEdge - Position, TargetEdge - SourceIndex, SourceIndex, TargetIndex});
      Position = TargetEdge;
      ++TargetIndex;
    } else {
      Pieces.push_back({SourceEdge - Position, 1, SourceIndex, TargetIndex});
      Position = SourceEdge;
      ++SourceIndex;
    }
  }
  return Pieces;
}

template <typename TSample>
class TAreaResampler {
 public:
  TAreaResampler(TIEBitmap& Source, TIEBitmap& Target, std::int32_t Channels, long double Max, bool Bicubic)
      : FTarget(Target), FChannels(Channels), FMax(Max), FBicubic(Bicubic) {
    FSW = Source.GetWidth();
    FSH = Source.GetHeight();
    // Row by row, since only the samples of each row are wanted; TSample must be the bitmap's
    // sample type.
    for (std::int32_t Y = 0; Y < FSH; ++Y) {
      std::vector<TSample> Row(static_cast<std::size_t>(FSW) * Channels);
      std::memcpy(Row.data(), Source.GetRow(Y), Row.size() * sizeof(TSample));
      FRows.push_back(std::move(Row));
    }
  }

  void Run(TObject* Sender, const TIEProgressEvent& OnProgress) {
    const std::int32_t TW = FTarget.GetWidth();
    const std::int32_t TH = FTarget.GetHeight();
    const double RX = static_cast<double>(FSW) / TW;
    const double RY = static_cast<double>(FSH) / TH;
    // Only an enlarged axis is interpolated; the other is weighted by coverage alone.
    FInterpolateX = RX < 1;
    FInterpolateY = RY < 1;
    const std::vector<TPiece> XPieces = CutLine(TW, RX);
    const std::vector<TPiece> YPieces = CutLine(TH, RY);
    std::vector<double> Accumulators(static_cast<std::size_t>(TW) * FChannels, 0.0);
    // Never reset between rows: the pieces are ordered by target row, so each row resumes where
    // the last stopped.
    std::size_t YIndex = 0;
    for (std::int32_t R = 0; R < TH; ++R) {
      for (; YIndex < YPieces.size() && YPieces[YIndex].TargetIndex == R; ++YIndex) {
        const TPiece& YPiece = YPieces[YIndex];
        for (const TPiece& XPiece : XPieces) {
          for (std::int32_t C = 0; C < FChannels; ++C) {
            // The sum is kept in double although each term is long double; changing either type
            // can alter the last bits and so the rounding.
            Accumulators[static_cast<std::size_t>(XPiece.TargetIndex) * FChannels + C] +=
                XPiece.Length * YPiece.Length * Sample(XPiece.SourceIndex, YPiece.SourceIndex, C, XPiece.F, YPiece.F);
          }
        }
      }
      auto* Out = reinterpret_cast<TSample*>(FTarget.GetRow(R));
      for (std::size_t Index = 0; Index < Accumulators.size(); ++Index) {
        // The weights of a target pixel total RX * RY, hence the division. Under the default
        // rounding mode halves go to even, so 2.5 becomes 2.
        long double Value = std::nearbyint(Accumulators[Index] * 1 / (static_cast<long double>(RX) * RY));
        if (Value < 0) Value = 0;
        if (Value > FMax) Value = FMax;
        Out[Index] = static_cast<TSample>(Value);
        Accumulators[Index] = 0;
      }
      if (OnProgress) {
        // Truncated to a whole percentage: three rows report 33, 66 and 100.
        OnProgress(Sender, static_cast<std::int32_t>(static_cast<long double>(R + 1) / TH * 100));
      }
    }
  }

 private:
  // Repeats the border pixels, so neighbours beyond the picture need no special case; in a source
  // one pixel wide all four horizontal neighbours are the same pixel.
  long double P(std::int32_t X, std::int32_t Y, std::int32_t Channel) const {
    if (X < 0) X = 0;
    if (X > FSW - 1) X = FSW - 1;
    if (Y < 0) Y = 0;
    if (Y > FSH - 1) Y = FSH - 1;
    return FRows[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X) * FChannels + Channel];
  }

  long double Cubic(long double A, long double B, long double C, long double D, long double T) const {
    return CubicInterpolate4(A, B, C, D, FMax, 0, T);
  }

  long double CubicRow(std::int32_t X, std::int32_t Y, std::int32_t Ch, long double Fx) const {
    return Cubic(P(X - 1, Y, Ch), P(X, Y, Ch), P(X + 1, Y, Ch), P(X + 2, Y, Ch), Fx);
  }

  // Fx and Fy are the ends of the piece, not its middle: doubling 0, 100 bilinearly gives 50 and
  // then 100 from the first source pixel.
  long double Sample(std::int32_t X, std::int32_t Y, std::int32_t Ch, long double Fx, long double Fy) const {
    if (!FInterpolateX && !FInterpolateY) return P(X, Y, Ch);
    if (FBicubic) {
      if (FInterpolateX && FInterpolateY) {
        // The four row results are rounded to whole samples before the vertical pass, which
        // changes the outcome; with one interpolated axis there is no such step.
        return Cubic(std::nearbyint(CubicRow(X, Y - 1, Ch, Fx)), std::nearbyint(CubicRow(X, Y, Ch, Fx)),
                     std::nearbyint(CubicRow(X, Y + 1, Ch, Fx)), std::nearbyint(CubicRow(X, Y + 2, Ch, Fx)), Fy);
      }
      if (FInterpolateX) return CubicRow(X, Y, Ch, Fx);
      return Cubic(P(X, Y - 1, Ch), P(X, Y, Ch), P(X, Y + 1, Ch), P(X, Y + 2, Ch), Fy);
    }
    if (FInterpolateX && FInterpolateY) {
      return (1 - Fy) * ((1 - Fx) * P(X, Y, Ch) + Fx * P(X + 1, Y, Ch)) +
             Fy * ((1 - Fx) * P(X, Y + 1, Ch) + Fx * P(X + 1, Y + 1, Ch));
    }
    if (FInterpolateX) return (1 - Fx) * P(X, Y, Ch) + Fx * P(X + 1, Y, Ch);
    return (1 - Fy) * P(X, Y, Ch) + Fy * P(X, Y + 1, Ch);
  }

  TIEBitmap& FTarget;
  std::int32_t FChannels;
  long double FMax;
  bool FBicubic;
  std::int32_t FSW = 0;
  std::int32_t FSH = 0;
  bool FInterpolateX = false;
  bool FInterpolateY = false;
  std::vector<std::vector<TSample>> FRows;
};

}  // namespace

// T runs from B (0) to C (1). The outer weights are negative, so the sum can overshoot: 0, 255,
// 255, 0 at 0.5 gives 318.75, clamped to 255.
long double CubicInterpolate4(long double A, long double B, long double C, long double D, long double Max,
                              long double Min, long double T) {
  long double Value = A * K2(T + 1) + B * K1(T) + C * K1(1 - T) + D * K2(2 - T);
  if (Value < Min) Value = Min;
  if (Value > Max) Value = Max;
  return Value;
}

// Other formats leave Target untouched. Target must already have its size and Source's format, as
// rows are written with Source's channel count.
void ResampleAreaInterp8(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic, TObject* Sender,
                         const TIEProgressEvent& OnProgress) {
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  if (Format != ie8g && Format != ie24RGB) return;
  TAreaResampler<std::uint8_t>(Source, Target, Format == ie8g ? 1 : 3, 255, Bicubic).Run(Sender, OnProgress);
}

void ResampleAreaInterp16(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic, TObject* Sender,
                          const TIEProgressEvent& OnProgress) {
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  if (Format != ieGray16 && Format != ieRGB48) return;
  TAreaResampler<std::uint16_t>(Source, Target, Format == ieGray16 ? 1 : 3, 65535, Bicubic).Run(Sender, OnProgress);
}

}  // namespace transcript
