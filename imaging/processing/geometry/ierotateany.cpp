/*
 * Turns a bitmap into a second one, choosing between exact quarter or half turns and a general
 * nearest-pixel mapping. The general path sizes and fills the target, then walks its pixels and
 * looks up the source pixel for each, so no holes appear. Colour and alpha go through the same
 * routine separately. The in-place variant turns into a temporary bitmap and copies the result
 * back.
 */
#include "ierotateany.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "exceptions.h"
#include "iepi.h"
#include "iepinnedrows.h"
#include "ierotateangle.h"
#include "ierotatequarter.h"

namespace {

// Whole turns: Angle is a multiple of 90.
void TurnByRightAngles(TIEBitmap& Source, TIEBitmap& Target, double Angle) {
  // The remainder keeps the sign of Angle: 450 gives 90 and -450 gives -90, hence the paired
  // tests. Only 0 reaches the last branch, a plain copy.
  const double Turn = std::fmod(Angle, 360.0);
  if (Turn == 90 || Turn == -270) {
    RotateQuarterCCW(Source, Target);
  } else if (Turn == 270 || Turn == -90) {
    RotateQuarterCW(Source, Target);
  } else if (Turn == 180 || Turn == -180) {
    RotateHalf(Source, Target);
  } else {
    Target.CopyImageKeepAlpha(Source);
    if (Target.IsVoid()) throw EOutOfMemory("Out of memory");
  }
}

void TurnByNearestPixels(TIEBitmap& Source, TIEBitmap& Target, double Background, double Angle, TObject* Sender,
                         const TIEProgressEvent& OnProgress) {
  const std::int32_t W = Source.GetWidth(), H = Source.GetHeight();
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  const long double Theta = Angle * Pi / 180;
  // For a 100 × 50 source at 45 degrees both target sides are 0.7071 × 150 = 106.07, rounded to
  // 106.
  const long double Sin = std::sin(Theta), Cos = std::cos(Theta);
  // At least the shorter side (|cos| + |sin| >= 1) and at most W + H.
  const auto TW = static_cast<std::int32_t>(std::nearbyint(std::fabs(Cos) * W + std::fabs(Sin) * H));
  const auto TH = static_cast<std::int32_t>(std::nearbyint(std::fabs(Sin) * W + std::fabs(Cos) * H));
  Target.FileThreshold = Source.FileThreshold;
  if (!Target.AllocatePixels(TW, TH, Format)) throw EOutOfMemory("Out of memory");
  Source.ClonePaletteInto(Target);
  const bool Bits = Format == ie1g;
  // One-bit targets start all clear, so the loop below only has to set bits and can skip the clear
  // ones.
  Target.FillAll(Bits ? 0 : Background);

  // The column-dependent part of each source position, once per column.
  const long double SX = (W - 1) / 2.0L, SY = (H - 1) / 2.0L;
  // Centres lie between pixels for even sizes: a width of 4 has its centre at 1.5. Both images
  // turn about their own centre.
  const long double TX = (TW - 1) / 2.0L, TY = (TH - 1) / 2.0L;
  std::vector<long double> ColumnX(static_cast<std::size_t>(TW)), ColumnY(static_cast<std::size_t>(TW));
  for (std::int32_t I = 0; I < TW; ++I) {
    ColumnX[static_cast<std::size_t>(I)] = (I - TX) * Cos + SX;
    ColumnY[static_cast<std::size_t>(I)] = (I - TX) * Sin + SY;
  }
  const auto PixelBytes = static_cast<std::size_t>(Source.GetBitCount() / 8);
  // One target row crosses many source rows at a slant, so all source rows must stay mapped
  // together.
  const TIEPinnedRows Rows(Source, ieraRead);
  for (std::int32_t J = 0; J < TH; ++J) {
    std::uint8_t* Row = Target.GetRow(J);
    if (Row == nullptr) throw EOutOfMemory("Out of memory");
    // The row-dependent part completes the inverse turn. For a 3 × 3 source at 45 degrees the
    // target is 4 × 4; its pixel (1, 1) gives X = 0.65 + 0.35 = 1 and Y = 0.65 - 0.35 = 0.29, so
    // it takes source pixel (1, 0).
    const long double RowX = (J - TY) * Sin, RowY = (J - TY) * Cos;
    for (std::int32_t I = 0; I < TW; ++I) {
      // Rounded as reals: a far position must not wrap into the picture.
      const long double X = std::nearbyint(ColumnX[static_cast<std::size_t>(I)] - RowX);
      const long double Y = std::nearbyint(ColumnY[static_cast<std::size_t>(I)] + RowY);
      // Positions off the source keep the background from the earlier fill.
      if (X < 0 || X >= W || Y < 0 || Y >= H) continue;
      const auto PX = static_cast<std::int32_t>(X), PY = static_cast<std::int32_t>(Y);
      if (Bits) {
        if (GetRowBit(Rows[PY], PX) != 0) SetRowBit(Row, I, true);
      } else {
        std::memcpy(Row + static_cast<std::size_t>(I) * PixelBytes,
                    Rows[PY] + static_cast<std::size_t>(PX) * PixelBytes, PixelBytes);
      }
    }
    if (OnProgress) OnProgress(Sender, static_cast<std::int32_t>(std::trunc(J * 100.0L / TH)));
  }
}

// The pixels (and palette) of Source turned into Target; alpha channels aside.
void TurnPixels(TIEBitmap& Source, TIEBitmap& Target, double Background, double Angle, TObject* Sender,
                const TIEProgressEvent& OnProgress) {
  if (IsRightAngleMultiple(Angle)) {
    TurnByRightAngles(Source, Target, Angle);
  } else {
    TurnByNearestPixels(Source, Target, Background, Angle, Sender, OnProgress);
  }
}

bool HasNoPixelsOrFormat(const TIEBitmap& Bitmap) {
  return HasNoPixels(Bitmap) || Bitmap.GetPixelFormat() == ieNoFormat;
}

}  // namespace

void RotateInto(TIEBitmap& Source, TIEBitmap& Target, double Background, double Angle, TObject* Sender,
                const TIEProgressEvent& OnProgress) {
  RequireFiniteAngle(Angle);
  // The target is allocated before the source is read, so the two must be different bitmaps.
  if (HasNoPixelsOrFormat(Source) || &Source == &Target) return;
  TurnPixels(Source, Target, Background, Angle, Sender, OnProgress);
  if (!Source.HasAlpha()) {
    Target.DropAlpha(false, 0);
    return;
  }
  TIEBitmap Alpha;
  // Background 0 makes the uncovered corners transparent. No progress handler is passed, so the
  // listener hears one run from the colour pass only.
  TurnPixels(*Source.GetAlphaBitmap(), Alpha, 0, Angle, nullptr, {});
  Target.GetAlphaBitmap()->Assign(&Alpha);
}

void RotateAnyFormat(TIEBitmap& Bitmap, double Background, double Angle, TObject* Sender,
                     const TIEProgressEvent& OnProgress) {
  RequireFiniteAngle(Angle);
  if (Angle == 0 || HasNoPixelsOrFormat(Bitmap)) return;
  // Bitmap receives nothing until the turn has finished, so an exception thrown while turning
  // leaves its pixels as they were.
  TIEBitmap Turned;
  TurnPixels(Bitmap, Turned, Background, Angle, Sender, OnProgress);
  Bitmap.CopyImageKeepAlpha(Turned);
  if (Bitmap.IsVoid()) throw EOutOfMemory("Out of memory");
}
