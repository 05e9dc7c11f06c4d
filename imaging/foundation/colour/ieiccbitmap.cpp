// Whole-bitmap conversion through two profiles; apart from the profile code so
// that users of profiles alone need no bitmap.
#include <optional>

#include "ieicc.h"

namespace {

// The row format of a bitmap's pixels, when a transform can read them.
std::optional<TIERowColorFormat> BitmapRowFormat(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie8g: return ierfGray;
    case ie24RGB: return ierfBGR;
    case ieCMYK: return ierfCMYKInverted;
    case ieRGB48: return ierfRGB48;
    case ieCIELab: return ierfCIELab;
    default: return std::nullopt;
  }
}

}  // namespace

bool TIEICC::ConvertBitmap(TIEBitmap& Bitmap, TIEBitmapPixelFormat TargetPixelFormat, TIEICC& Target) {
  const auto SrcFormat = BitmapRowFormat(Bitmap.GetPixelFormat());
  const auto DstFormat = BitmapRowFormat(TargetPixelFormat);
  if (!SrcFormat || !DstFormat || !IsTransformDestination(*DstFormat)) return false;
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  TIEBitmap Converted;
  if (!Converted.AllocatePixels(Width, Height, TargetPixelFormat)) return false;
  {
    TIERowAccessScope ReadOnly(Bitmap, ieraRead);
    TIERowAccessScope WriteOnly(Converted, ieraWrite);
    for (std::int32_t Row = 0; Row < Height; ++Row) {
      // Rows converted so far are in Converted only: a failure leaves the bitmap as it was.
      if (!Transform(Target, *SrcFormat, *DstFormat, IEICCIntentPerceptual, IEICCTransformFlags, Bitmap.GetRow(Row),
                     Converted.GetRow(Row), Width)) {
        return false;
      }
    }
  }
  FreeTransform();
  Bitmap.CopyImageKeepAlpha(Converted);
  // The copy fails only when no storage for the new format can be had.
  return Bitmap.GetPixelFormat() == TargetPixelFormat && Bitmap.GetHeight() == Height;
}
