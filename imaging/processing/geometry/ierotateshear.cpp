#include "ierotateshear.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "exceptions.h"
#include "ielimits.h"
#include "iepi.h"
#include "iepixelhelpers.h"
#include "ierotateangle.h"
#include "ierotatebitbyte.h"
#include "ierotatequarter.h"
#include "iesaturatingmath.h"

namespace {

constexpr std::int64_t ThousandthsPerTurn = 360000;
constexpr std::int64_t ThousandthsPerQuarter = 90000;
constexpr std::int64_t ThousandthsPerEighth = 45000;

// Blends the pixel before a shifted position with the one at it by the 12-bit
// fraction F of the shift (F may be negative, as shifts are rounded): the sum
// divided by 4096, rounded to the nearest, halves to even, in integers. Rounded
// once, so that two equal pixels blend to themselves.
std::uint8_t Blend(std::uint8_t Previous, std::uint8_t Current, std::int32_t F) {
  const std::int32_t Sum = Previous * F + Current * (4096 - F);
  std::int32_t Quotient = Sum >= 0 ? Sum / 4096 : -((-Sum + 4095) / 4096);  // floor
  const std::int32_t Remainder = Sum - Quotient * 4096;
  if (Remainder > 2048 || (Remainder == 2048 && (Quotient & 1) != 0)) ++Quotient;
  return ClampByte(Quotient);
}

// A run of pixels with a distance in bytes between neighbours: a row or a
// column of a plain pixel buffer.
struct TPixelLine {
  std::uint8_t* First;
  std::ptrdiff_t Stride;
  std::int32_t Length;

  std::uint8_t* At(std::int64_t Index) const { return First + static_cast<std::ptrdiff_t>(Index) * Stride; }
};

template <std::size_t Channels>
struct TShearWork {
  bool AntiAlias;
  TPixelBytes<Channels> Background;
};

// Copies the pixels of From to To shifted by Shift (pixels that fall outside
// To are dropped); To already holds the background. With antialiasing each
// pixel is blended with the one before it, and the pixel after the run with
// the background.
template <std::size_t Channels>
void ShearLine(const TShearWork<Channels>& Work, const TPixelLine& From, const TPixelLine& To, std::int32_t Shift,
               std::int32_t F) {
  // The run of source pixels that lands inside To.
  const std::int64_t First = std::max<std::int64_t>(0, -std::int64_t{Shift});
  const std::int64_t End = std::min<std::int64_t>(From.Length, std::int64_t{To.Length} - Shift);
  for (std::int64_t X = First; X < End; ++X) {
    const std::uint8_t* Pixel = From.At(X);
    std::uint8_t* Out = To.At(X + Shift);
    if (Work.AntiAlias) {
      const std::uint8_t* Previous = X > First ? From.At(X - 1) : Work.Background.data();
      for (std::size_t C = 0; C < Channels; ++C) Out[C] = Blend(Previous[C], Pixel[C], F);
    } else {
      std::memcpy(Out, Pixel, Channels);
    }
  }
  const std::int64_t Trailing = std::int64_t{Shift} + From.Length;
  if (Work.AntiAlias && F > 0 && Trailing >= 0 && Trailing < To.Length) {
    const std::uint8_t* Previous = End > First ? From.At(End - 1) : Work.Background.data();
    std::uint8_t* Out = To.At(Trailing);
    for (std::size_t C = 0; C < Channels; ++C) Out[C] = Blend(Previous[C], Work.Background[C], F);
  }
}

template <std::size_t Channels>
void FillLine(const TPixelLine& Line, const TPixelBytes<Channels>& Background) {
  for (std::int32_t X = 0; X < Line.Length; ++X) std::memcpy(Line.At(X), Background.data(), Channels);
}

// A plain pixel buffer between two shears, filled with the background.
template <std::size_t Channels>
class TShearBuffer {
 public:
  TShearBuffer(std::int32_t Width, std::int32_t Height, const TPixelBytes<Channels>& Background)
      : FWidth(Width), FHeight(Height) {
    if (!IEImageSizeAllowed(Width, Height, static_cast<std::int32_t>(Channels) * 8, 8) ||
        static_cast<std::uint64_t>(Width) * static_cast<std::uint64_t>(Height) * Channels >
            static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
      throw EOutOfMemory("Out of memory");
    }
    try {
      FPixels.resize(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * Channels);
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory("Out of memory");
    } catch (const std::length_error&) {
      throw EOutOfMemory("Out of memory");
    }
    for (std::int32_t Y = 0; Y < Height; ++Y) FillLine(Row(Y), Background);
  }

  TPixelLine Row(std::int32_t Y) {
    return {FPixels.data() + static_cast<std::ptrdiff_t>(Y) * FWidth * std::ptrdiff_t{Channels}, Channels, FWidth};
  }
  TPixelLine Column(std::int32_t X) {
    return {FPixels.data() + static_cast<std::ptrdiff_t>(X) * std::ptrdiff_t{Channels},
            static_cast<std::ptrdiff_t>(FWidth) * std::ptrdiff_t{Channels}, FHeight};
  }

 private:
  std::int32_t FWidth;
  std::int32_t FHeight;
  std::vector<std::uint8_t> FPixels;
};

// The sizes of the three shears of a turn by Theta (radians, at most a
// quarter of pi either way) of a W × H picture.
struct TShearGeometry {
  bool Positive;
  long double T;  // |tan(Theta / 2)|, the shift per row of the horizontal shears
  long double S;  // |sin(Theta)|, the shift per column of the vertical shear
  std::int32_t W, H;
  std::int32_t W1, Hs, H2, Ts, W3;
  long double Step;  // percent per row or column of the three shears

  TShearGeometry(long double Theta, std::int32_t Width, std::int32_t Height)
      : Positive(Theta > 0),
        T(std::fabs(std::sin(Theta / 2) / std::cos(Theta / 2))),
        S(std::fabs(std::sin(Theta))),
        W(Width),
        H(Height) {
    // Checked before they become integers, so that huge sizes cannot wrap.
    const long double Width1 = std::nearbyint(H * T + W + 1);
    const long double HalfShift = std::nearbyint((Width1 - W) * S);
    long double Height2 = std::nearbyint(S * Width1 + H + 1);
    const long double ThirdShift = std::nearbyint(T * (Height2 - H - HalfShift));
    Height2 -= 2 * HalfShift;
    const long double Width3 = std::nearbyint(T * Height2 + Width1 + 1 - 2 * ThirdShift);
    for (const long double Side : {Width1, Height2, Width3}) {
      if (Side < 1 || Side > IEMaxImageSide) throw EOutOfMemory("Out of memory");
    }
    W1 = static_cast<std::int32_t>(Width1);
    Hs = static_cast<std::int32_t>(HalfShift);
    H2 = static_cast<std::int32_t>(Height2);
    Ts = static_cast<std::int32_t>(ThirdShift);
    W3 = static_cast<std::int32_t>(Width3);
    Step = 100.0L / (static_cast<long double>(H) + W1 + H2);
  }
};

class TShearProgress {
 public:
  TShearProgress(TObject* Sender, const TIEProgressEvent& OnProgress, long double Step)
      : FSender(Sender), FOnProgress(OnProgress), FStep(Step) {}
  void Done(std::int64_t Lines) const {
    if (FOnProgress) FOnProgress(FSender, static_cast<std::int32_t>(Lines * FStep));
  }

 private:
  TObject* FSender;
  const TIEProgressEvent& FOnProgress;
  long double FStep;
};

// The first two shears: Source sheared horizontally, then vertically. The
// first buffer goes before the result is allocated.
template <std::size_t Channels>
TShearBuffer<Channels> ShearTwice(TIEBitmap& Source, const TShearWork<Channels>& Work, const TShearGeometry& G,
                                  const TShearProgress& Progress) {
  TShearBuffer<Channels> First(G.W1, G.H, Work.Background);
  {
    TIERowAccessScope Access(Source, ieraRead);
    for (std::int32_t Y = 0; Y < G.H; ++Y) {
      const long double Offset = (G.Positive ? Y : G.H - Y) * G.T;
      const std::int32_t Shift = RoundToInt32(Offset);
      const auto F = static_cast<std::int32_t>((Offset - Shift) * 4096);
      std::uint8_t* Row = Source.GetRow(Y);
      if (Row == nullptr) throw EOutOfMemory("Out of memory");
      ShearLine(Work, TPixelLine{Row, Channels, G.W}, First.Row(Y), Shift, F);
      Progress.Done(Y);
    }
  }
  TShearBuffer<Channels> Second(G.W1, G.H2, Work.Background);
  for (std::int32_t X = 0; X < G.W1; ++X) {
    const long double Offset = (G.Positive ? G.W1 - X : X) * G.S;
    const std::int32_t Shift = RoundToInt32(Offset) - G.Hs;
    const std::int32_t F = RoundToInt32((Offset - RoundToInt32(Offset)) * 4096);
    ShearLine(Work, First.Column(X), Second.Column(X), Shift, F);
    Progress.Done(std::int64_t{G.H} + X);
  }
  return Second;
}

// Turns Source by the angle of G into Result.
template <std::size_t Channels>
void ShearInto(TIEBitmap& Source, TIEBitmap& Result, const TShearWork<Channels>& Work, const TShearGeometry& G,
               const TShearProgress& Progress) {
  TShearBuffer<Channels> Second = ShearTwice(Source, Work, G, Progress);
  Result.FileThreshold = Source.FileThreshold;
  if (!Result.AllocatePixels(G.W3, G.H2, Source.GetPixelFormat())) throw EOutOfMemory("Out of memory");
  Source.ClonePaletteInto(Result);
  TIERowAccessScope Access(Result, ieraWrite);
  for (std::int32_t Y = 0; Y < G.H2; ++Y) {
    const long double Offset = (G.Positive ? Y : G.H2 - Y) * G.T;
    const std::int32_t Shift = RoundToInt32(Offset) - G.Ts;
    const std::int32_t F = RoundToInt32((Offset - RoundToInt32(Offset)) * 4096);
    std::uint8_t* Row = Result.GetRow(Y);
    if (Row == nullptr) throw EOutOfMemory("Out of memory");
    const TPixelLine Target{Row, Channels, G.W3};
    FillLine(Target, Work.Background);
    ShearLine(Work, Second.Row(Y), Target, Shift, F);
    Progress.Done(std::int64_t{G.H} + G.W1 + Y);
  }
}

// A turn split into whole counter-clockwise quarter turns (0 to 3) and the
// rest, in thousandths of a degree from -45000 to 45000.
struct TTurnPlan {
  std::int32_t Quarters;
  std::int64_t Rest;
};

TTurnPlan PlanTurn(double Angle) {
  RequireFiniteAngle(Angle);
  const long double Thousandths = std::trunc(static_cast<long double>(Angle) * 1000);
  auto Rest = static_cast<std::int64_t>(std::fmod(Thousandths, static_cast<long double>(ThousandthsPerTurn)));
  std::int32_t Quarters = 0;
  while (Rest > ThousandthsPerEighth) {
    ++Quarters;
    Rest -= ThousandthsPerQuarter;
  }
  while (Rest < -ThousandthsPerEighth) {
    --Quarters;
    Rest += ThousandthsPerQuarter;
  }
  return {(Quarters % 4 + 4) % 4, Rest};
}

// Turned receives Bitmap turned counter-clockwise by Quarters quarter turns;
// false (and Turned untouched) for none.
bool TurnQuarters(TIEBitmap& Bitmap, std::int32_t Quarters, TIEBitmap& Turned) {
  switch (Quarters) {
    case 1: RotateQuarterCCW(Bitmap, Turned); return true;
    case 2: {
      TIEBitmap Half;
      RotateQuarterCCW(Bitmap, Half);
      RotateQuarterCCW(Half, Turned);
      return true;
    }
    case 3: RotateQuarterCW(Bitmap, Turned); return true;
    default: return false;
  }
}

// Bitmap takes Result's pixels and palette and keeps its alpha channel.
void TakeImage(TIEBitmap& Bitmap, TIEBitmap& Result) {
  Bitmap.CopyImageKeepAlpha(Result);
  if (Bitmap.IsVoid()) throw EOutOfMemory("Out of memory");
}

template <std::size_t Channels>
void RotateByPlan(TIEBitmap& Bitmap, const TTurnPlan& Plan, const TShearWork<Channels>& Work, TObject* Sender,
                  const TIEProgressEvent& OnProgress) {
  TIEBitmap Turned;
  const bool IsTurned = TurnQuarters(Bitmap, Plan.Quarters, Turned);
  if (Plan.Rest == 0) {
    if (IsTurned) TakeImage(Bitmap, Turned);
    return;
  }
  TIEBitmap& Source = IsTurned ? Turned : Bitmap;
  const long double Degrees = Plan.Rest / 1000.0L;
  const TShearGeometry Geometry(Degrees * Pi / 180, Source.GetWidth(), Source.GetHeight());
  TIEBitmap Result;
  ShearInto(Source, Result, Work, Geometry, TShearProgress(Sender, OnProgress, Geometry.Step));
  TakeImage(Bitmap, Result);
}

}  // namespace

void RotateShear(TIEBitmap& Bitmap, bool AntiAlias, TIEColorBGR Background, double Angle, TObject* Sender,
                 const TIEProgressEvent& OnProgress) {
  const TTurnPlan Plan = PlanTurn(Angle);
  if (Angle == 0 || HasNoPixels(Bitmap)) return;
  if (Bitmap.GetPixelFormat() == ie1g) {
    TCodecProgress Progress{OnProgress, Sender};
    Rotate1Bit(Bitmap, Background.b != 0 && Background.g != 0 && Background.r != 0, Progress, Angle);
    return;
  }
  const TShearWork<3> Work{AntiAlias, {Background.b, Background.g, Background.r}};
  // Formats without a shear kernel take whole quarter turns only.
  if (Bitmap.GetPixelFormat() == ie24RGB || Plan.Rest == 0) RotateByPlan(Bitmap, Plan, Work, Sender, OnProgress);
}

void RotateShear8(TIEBitmap& Bitmap, bool AntiAlias, std::uint8_t Background, double Angle, TObject* Sender,
                  const TIEProgressEvent& OnProgress) {
  const TTurnPlan Plan = PlanTurn(Angle);
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (Angle == 0 || HasNoPixels(Bitmap) || (Format != ie8g && Format != ie8p)) return;
  RotateByPlan(Bitmap, Plan, TShearWork<1>{AntiAlias, {Background}}, Sender, OnProgress);
}
