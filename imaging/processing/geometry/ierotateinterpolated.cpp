/*
 * Turns a bitmap by walking over the result and mapping each pixel back into the source, where
 * neighbouring pixels are blended. The two entry points check angle and format, then call one
 * template that handles 3-byte or 1-byte pixels. It builds the turned picture in a separate
 * bitmap, reads the source through a view with a background border, and replaces the caller's
 * pixels only at the end. Until that copy the caller's bitmap is only read.
 */
#include "ierotateinterpolated.h"

#include <array>
#include <cmath>
#include <cstring>

#include "exceptions.h"
#include "iepi.h"
#include "iepinnedrows.h"
#include "iepixelhelpers.h"
#include "ierotateangle.h"
#include "iesaturatingmath.h"

namespace {

// The background frame around the picture, so that edge pixels blend with
// the background rather than stop short.
constexpr std::int32_t Frame = 3;

// The picture inside its frame of background pixels, addressed in framed
// coordinates; anything outside the picture reads as the background.
template <std::size_t Channels>
class TFramedSource {
 public:
  TFramedSource(TIEBitmap& Bitmap, const TPixelBytes<Channels>& Background)
      : FRows(Bitmap, ieraRead), FWidth(Bitmap.GetWidth()), FHeight(Bitmap.GetHeight()), FBackground(Background) {}

  // Framed (3, 3) is picture pixel (0, 0). The pointer leads into a pinned row or to FBackground,
  // so it is valid only while this object lives, and only for Channels bytes.
  const std::uint8_t* At(std::int32_t X, std::int32_t Y) const {
    X -= Frame;
    Y -= Frame;
    if (X < 0 || X >= FWidth || Y < 0 || Y >= FHeight) return FBackground.data();
    return FRows[Y] + static_cast<std::ptrdiff_t>(X) * std::ptrdiff_t{Channels};
  }

 private:
  TIEPinnedRows FRows;
  std::int32_t FWidth, FHeight;
  TPixelBytes<Channels> FBackground;
};

// Per channel: the two rows blended across by FX, then down by FY.
template <std::size_t Channels>
void SampleBilinear(const TFramedSource<Channels>& Source, long double X, long double Y, std::uint8_t* Out) {
  // Truncation and floor part ways below zero, but the frame hides it: at X = -0.5 the columns
  // read are 0 and 1, both background, so the fraction has no effect.
  const std::int32_t IX = TruncToInt32(X), IY = TruncToInt32(Y);
  const long double FX = X - std::floor(X), FY = Y - std::floor(Y);
  const std::uint8_t* P00 = Source.At(IX, IY);
  const std::uint8_t* P10 = Source.At(IX + 1, IY);
  const std::uint8_t* P01 = Source.At(IX, IY + 1);
  const std::uint8_t* P11 = Source.At(IX + 1, IY + 1);
  for (std::size_t C = 0; C < Channels; ++C) {
    const long double Top = P00[C] + (P10[C] - P00[C]) * FX;
    const long double Bottom = P01[C] + (P11[C] - P01[C]) * FX;
    Out[C] = ClampByte(TruncToInt32(Top + (Bottom - Top) * FY));
  }
}

// The four weights of the cubic kernel at fraction T, for the pixels at
// offsets -1, 0, +1 and +2.
std::array<long double, 4> CubicWeights(long double T) {
  // The weights sum to 1 for any T, so flat areas keep their level. T = 0 gives 0, 1, 0, 0; T =
  // 0.5 gives -0.125, 0.625, 0.625, -0.125.
  return {-T * (1 - T) * (1 - T), 1 - 2 * T * T + T * T * T, T * (1 + T - T * T), T * T * (T - 1)};
}

template <std::size_t Channels>
void SampleCubic(const TFramedSource<Channels>& Source, long double X, long double Y, std::uint8_t* Out) {
  const std::int32_t IX = TruncToInt32(X), IY = TruncToInt32(Y);
  const std::array<long double, 4> WX = CubicWeights(X - IX), WY = CubicWeights(Y - IY);
  for (std::size_t C = 0; C < Channels; ++C) {
    long double Sum = 0;
    for (std::int32_t M = 0; M < 4; ++M) {
      long double RowSum = 0;
      for (std::int32_t N = 0; N < 4; ++N) {
        RowSum += WX[static_cast<std::size_t>(N)] * Source.At(IX - 1 + N, IY - 1 + M)[C];
      }
      Sum += WY[static_cast<std::size_t>(M)] * RowSum;
    }
    // The negative outer weights can push the sum below 0 or above 255 at sharp edges, so it is
    // limited before the fraction is dropped.
    Out[C] = ClampByte(TruncToInt32(std::fmax(std::fmin(Sum, 255.0L), 0.0L)));
  }
}

template <std::size_t Channels, typename TRowDone>
void RotateInterpolated(TIEBitmap& Bitmap, const TPixelBytes<Channels>& Background, std::int32_t Mode, double Angle,
                        TRowDone RowDone) {
  if (Bitmap.GetWidth() < 1 || Bitmap.GetHeight() < 1) return;
  // Sizes from here on include the frame. A 100 × 50 picture becomes 106 × 56; at 30 degrees NW is
  // 118 and NH 100, and the result without its frame is 112 × 94.
  const std::int32_t W = Bitmap.GetWidth() + 2 * Frame, H = Bitmap.GetHeight() + 2 * Frame;
  const long double Theta = Angle * Pi / 180;
  const long double Sin = std::sin(Theta), Cos = std::cos(Theta);
  // At most W + H: no overflow for any bitmap.
  const auto NW = static_cast<std::int32_t>(std::nearbyint(std::fabs(Sin * (H - 1)) + std::fabs(Cos * (W - 1))));
  const auto NH = static_cast<std::int32_t>(std::nearbyint(std::fabs(Cos * (H - 1)) + std::fabs(Sin * (W - 1))));
  // A 1 × 1 picture at angle 0 stops here: W is 7, NW is 6, and nothing would remain inside the
  // frame.
  if (NW <= 2 * Frame || NH <= 2 * Frame) return;

  // Only the part inside the frame is kept, so only that part is computed.
  TIEBitmap Result;
  Result.FileThreshold = Bitmap.FileThreshold;
  if (!Result.AllocatePixels(NW - 2 * Frame, NH - 2 * Frame, Bitmap.GetPixelFormat())) {
    throw EOutOfMemory("Out of memory");
  }
  Bitmap.ClonePaletteInto(Result);
  {
    // This scope ends the access to both bitmaps before CopyImageKeepAlpha changes Bitmap.
    const TFramedSource<Channels> Source(Bitmap, Background);
    const TIERowAccessScope Access(Result, ieraWrite);
    const long double SX = (W - 1) / 2.0L, SY = (H - 1) / 2.0L;
    const long double TX = (NW - 1) / 2.0L, TY = (NH - 1) / 2.0L;
    // Runs over the frame rows too, though they compute nothing, so that RowDone counts every
    // bounding row.
    for (std::int32_t J = 0; J < NH; ++J) {
      if (J >= Frame && J < NH - Frame) {
        std::uint8_t* Row = Result.GetRow(J - Frame);
        if (Row == nullptr) throw EOutOfMemory("Out of memory");
        // Pixels stay 0 when Mode matches neither sampler below.
        std::memset(Row, 0, static_cast<std::size_t>(Result.GetRowLength()));
        for (std::int32_t I = Frame; I < NW - Frame; ++I) {
          // The inverse turn about the two centres: the offset from the result's centre is
          // rotated, then added to the source's centre. With Y pointing down, these signs turn the
          // picture counter-clockwise for a positive angle.
          const long double X = (I - TX) * Cos + SX - (J - TY) * Sin;
          const long double Y = (I - TX) * Sin + SY + (J - TY) * Cos;
          std::uint8_t* Out = Row + static_cast<std::ptrdiff_t>(I - Frame) * std::ptrdiff_t{Channels};
          if (Mode == IERotateBilinear) SampleBilinear(Source, X, Y, Out);
          if (Mode == IERotateCubic) SampleCubic(Source, X, Y, Out);
        }
      }
      RowDone(J, NH);
    }
  }
  Bitmap.CopyImageKeepAlpha(Result);
  // A bitmap left empty by the copy is reported as a failed allocation.
  if (Bitmap.IsVoid()) throw EOutOfMemory("Out of memory");
}

}  // namespace

void RotateInterpolated24(TIEBitmap& Bitmap, TColor Background, std::int32_t Mode, double Angle, TObject* Sender,
                          const TIEProgressEvent& OnProgress) {
  // Checked before the format, so a bad angle raises even for a bitmap that would be left alone.
  RequireFiniteAngle(Angle);
  if (Bitmap.GetPixelFormat() != ie24RGB) return;
  const TIEColorBGR Color = TColorToColorBGR(Background);
  RotateInterpolated<3>(Bitmap, {Color.b, Color.g, Color.r}, Mode, Angle,
                        [Sender, &OnProgress](std::int32_t Row, std::int32_t Rows) {
                          if (OnProgress) OnProgress(Sender, TruncToInt32(Row * 100.0L / Rows));
                        });
}

void RotateInterpolated8(TIEBitmap& Bitmap, std::uint8_t Background, std::int32_t Mode, double Angle) {
  RequireFiniteAngle(Angle);
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (Format != ie8g && Format != ie8p) return;
  RotateInterpolated<1>(Bitmap, {Background}, Mode, Angle, [](std::int32_t, std::int32_t) {});
}
