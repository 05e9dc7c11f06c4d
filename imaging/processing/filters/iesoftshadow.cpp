#include "iesoftshadow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "exceptions.h"
#include "iefilter3x3.h"
#include "iegaussblur.h"
#include "ielimits.h"

namespace {

// An inclusive rectangle in 64 bits, so that corners grown by any margin
// cannot overflow before they are limited to the image.
struct TArea {
  std::int64_t X1, Y1, X2, Y2;

  TArea Grown(std::int64_t By) const { return {X1 - By, Y1 - By, X2 + By, Y2 + By}; }
  TArea LimitedTo(const TIEBitmap& Bitmap) const {
    return {std::max<std::int64_t>(X1, 0), std::max<std::int64_t>(Y1, 0),
            std::min<std::int64_t>(X2, Bitmap.GetWidth() - 1), std::min<std::int64_t>(Y2, Bitmap.GetHeight() - 1)};
  }
  bool IsEmpty() const { return X2 < X1 || Y2 < Y1; }
  std::int32_t Left() const { return static_cast<std::int32_t>(X1); }
  std::int32_t Top() const { return static_cast<std::int32_t>(Y1); }
  std::int32_t Right() const { return static_cast<std::int32_t>(X2); }
  std::int32_t Bottom() const { return static_cast<std::int32_t>(Y2); }
};

// Trunc(Radius × 5) is limited to this, far beyond any image side.
constexpr long double MaxSpread = 1e12L;

// The alpha channel that takes the shadow, created when missing; it will not
// be solid any more.
TIEBitmap& ShadowAlpha(TIEBitmap& Bitmap) {
  TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
  if (Alpha.GetWidth() != Bitmap.GetWidth() || Alpha.GetHeight() != Bitmap.GetHeight()) {
    throw EOutOfMemory("Out of memory");
  }
  Alpha.Solid = false;
  return Alpha;
}

// The copy of the alpha channel taken before the blur.
std::unique_ptr<TIEBitmap> KeptAlpha(TIEBitmap& Alpha) {
  if (!IEImageSizeAllowed(Alpha.GetWidth(), Alpha.GetHeight(), 8, 8)) throw EOutOfMemory("Out of memory");
  auto Kept = std::make_unique<TIEBitmap>();
  Kept->Assign(&Alpha);
  if (Kept->GetWidth() != Alpha.GetWidth() || Kept->GetHeight() != Alpha.GetHeight()) {
    throw EOutOfMemory("Out of memory");
  }
  return Kept;
}

// How the shadow meets the picture over one rectangle, the alpha channel
// holding the moved shadow S and Kept the alpha A from before.
struct TComposition {
  TIEColorBGR ShadowColor;
  // 3 − 2 × Intensity / 100: the shadow's opacity is divided by it.
  long double Weakening;
  // Whether a 1-bit picture's shadow is weakened too.
  bool WeakenOneBitShadow;
};

std::uint8_t Weakened(std::uint8_t Shadow, long double Weakening) {
  if (Weakening == 1) return Shadow;
  return static_cast<std::uint8_t>(std::trunc(Shadow / Weakening));
}

// A semi-transparent pixel over its shadow: the shadow colour is laid over
// the pixel by the shadow's opacity, and the pixel over that by its own.
void BlendOverShadow(std::uint8_t* Pixel, std::uint8_t& Alpha, std::uint8_t Kept, TIEColorBGR ShadowColor) {
  const long double U = Alpha / 255.0L;
  const long double C = Kept / 255.0L;
  const std::uint8_t Shadow[3] = {ShadowColor.b, ShadowColor.g, ShadowColor.r};
  for (std::size_t Channel = 0; Channel < 3; ++Channel) {
    const long double Under = std::trunc(Shadow[Channel] * U + (1 - U) * Pixel[Channel]);
    Pixel[Channel] = static_cast<std::uint8_t>(std::trunc(C * Pixel[Channel] + (1 - C) * Under));
  }
  Alpha = static_cast<std::uint8_t>(std::trunc((C + U * (1 - C)) * 255));
}

void Compose(TIEBitmap& Bitmap, TIEBitmap& Alpha, TIEBitmap& Kept, const TArea& Area, const TComposition& How) {
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (Format != ie24RGB && Format != ie1g) return;
  const std::uint8_t ShadowColor[3] = {How.ShadowColor.b, How.ShadowColor.g, How.ShadowColor.r};
  for (std::int32_t Y = Area.Top(); Y <= Area.Bottom(); ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    std::uint8_t* Shadows = Alpha.GetRow(Y);
    const std::uint8_t* Before = Kept.GetRow(Y);
    for (std::int32_t X = Area.Left(); X <= Area.Right(); ++X) {
      const std::uint8_t A = Before[X];
      std::uint8_t& S = Shadows[X];
      if (A != 0 || S == 0) {
        if (Format == ie24RGB && A != 255 && A != 0) {
          BlendOverShadow(Row + static_cast<std::ptrdiff_t>(X) * 3, S, A, How.ShadowColor);
        } else {
          S = A;
        }
      } else if (Format == ie24RGB) {
        std::copy_n(ShadowColor, 3, Row + static_cast<std::ptrdiff_t>(X) * 3);
        S = Weakened(S, How.Weakening);
      } else {
        SetRowBit(Row, X, false);
        if (How.WeakenOneBitShadow) S = Weakened(S, How.Weakening);
      }
    }
  }
}

long double WeakeningOf(std::int32_t Intensity) { return 3 - 2 * std::clamp(Intensity, 0, 100) / 100.0L; }

// Moves the shadow within the area by the offset, the uncovered part 0; a
// shadow moved wholly off the image leaves only the cleared area.
void MoveShadow(TIEBitmap& Alpha, const TArea& Area, std::int32_t OffsetX, std::int32_t OffsetY) {
  if (OffsetX == 0 && OffsetY == 0) return;
  const TArea Moved{Area.X1 + OffsetX, Area.Y1 + OffsetY, Area.X2 + OffsetX, Area.Y2 + OffsetY};
  if (Moved.LimitedTo(Alpha).IsEmpty()) {
    Alpha.FillBox(Area.Left(), Area.Top(), Area.Right(), Area.Bottom(), 0);
    return;
  }
  Alpha.ShiftRect(Area.Left(), Area.Top(), Area.Right(), Area.Bottom(), Moved.Left(), Moved.Top(), 0);
}

}  // namespace

std::int64_t SoftShadowMargin(std::int32_t OffsetX, std::int32_t OffsetY, double Radius) {
  const std::int64_t Offset = std::max(std::llabs(OffsetX), std::llabs(OffsetY));
  const long double Spread = std::isnan(Radius) ? 0 : std::clamp(Radius * 5.0L, -MaxSpread, MaxSpread);
  return std::max<std::int64_t>(2 * Offset + static_cast<std::int64_t>(std::trunc(Spread)), 1);
}

void AddSoftShadowToBitmap(TIEBitmap& Bitmap, std::int32_t OffsetX, std::int32_t OffsetY, double Radius,
                           std::int32_t Intensity, bool AdaptSize, TIEColorBGR ShadowColor,
                           const TIEProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap.GetWidth() <= 0 || Bitmap.GetHeight() <= 0 || Bitmap.ServesAsAlpha()) return;
  if (AdaptSize) {
    const std::int64_t Margin = SoftShadowMargin(OffsetX, OffsetY, Radius);
    const std::int64_t Width = Bitmap.GetWidth() + Margin;
    const std::int64_t Height = Bitmap.GetHeight() + Margin;
    if (Width > IEMaxImageSide || Height > IEMaxImageSide ||
        !IEImageSizeAllowed(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height), Bitmap.GetBitCount(),
                            32)) {
      throw EOutOfMemory("Out of memory");
    }
    ShadowAlpha(Bitmap);
    Bitmap.ResizeCanvas(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height), 0, 0, 1, 1);
    if (Bitmap.GetWidth() != Width || Bitmap.GetHeight() != Height) throw EOutOfMemory("Out of memory");
  }
  TIEBitmap& Alpha = ShadowAlpha(Bitmap);
  const std::unique_ptr<TIEBitmap> Kept = KeptAlpha(Alpha);
  GaussianBlurBitmap(Alpha, Sender, OnProgress, Radius);
  const TArea Whole{0, 0, Alpha.GetWidth() - 1, Alpha.GetHeight() - 1};
  MoveShadow(Alpha, Whole, OffsetX, OffsetY);
  Compose(Bitmap, Alpha, *Kept, Whole, {ShadowColor, WeakeningOf(Intensity), true});
}

std::int32_t AddSoftShadowInRect(TIEBitmap& Bitmap, std::int32_t OffsetX, std::int32_t OffsetY, double Radius,
                                 std::int32_t Intensity, TIEColorBGR ShadowColor, std::int32_t X1, std::int32_t Y1,
                                 std::int32_t X2, std::int32_t Y2) {
  // Radius 0 stands for the 3 × 3 blur, as wide as a radius of 2.
  const bool BoxBlur = Radius == 0;
  const std::int64_t Margin = SoftShadowMargin(OffsetX, OffsetY, BoxBlur ? 2 : Radius);
  const auto Answer =
      static_cast<std::int32_t>(std::min<std::int64_t>(Margin, std::numeric_limits<std::int32_t>::max()));
  const TArea Shape{X1, Y1, X2, Y2};
  if (Shape.IsEmpty() || Bitmap.GetWidth() <= 0 || Bitmap.GetHeight() <= 0 || Bitmap.ServesAsAlpha()) return Answer;
  TIEBitmap& Alpha = ShadowAlpha(Bitmap);
  const std::unique_ptr<TIEBitmap> Kept = KeptAlpha(Alpha);
  const TArea Blurred = Shape.Grown(Margin / 2).LimitedTo(Bitmap);
  if (!Blurred.IsEmpty()) {
    if (BoxBlur) {
      // The filter's end bounds are exclusive: the area's last column and row stay as they are.
      ApplyFilter3x3Gray(Alpha, BuiltinFilter3x3(IEBlurFilter3x3Index).Filter, Blurred.Left(), Blurred.Top(),
                         Blurred.Right(), Blurred.Bottom());
    } else {
      GaussianBlurGray8(Alpha, Blurred.Left(), Blurred.Top(), Blurred.Right(), Blurred.Bottom(), Radius);
    }
    MoveShadow(Alpha, Blurred, OffsetX, OffsetY);
  }
  const TArea Composed = Shape.Grown(Margin).LimitedTo(Bitmap);
  if (!Composed.IsEmpty()) Compose(Bitmap, Alpha, *Kept, Composed, {ShadowColor, WeakeningOf(Intensity), false});
  return Answer;
}
