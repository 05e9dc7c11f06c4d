// Square pixels after a load: an image whose horizontal and vertical
// resolutions differ is resampled along its smaller side so that one pixel
// covers the same distance both ways.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "iebitmap.h"
#include "ielimits.h"
#include "ienearest.h"
#include "ieresample.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

struct TSquarePixelSize {
  std::int32_t Width;
  std::int32_t Height;
  // The height was scaled (the height is the smaller side), so the vertical
  // resolution takes the horizontal one; else the other way round.
  bool HeightScaled;
};

// The size at which Bitmap's pixels are square under the resolution of
// Params; none when the pixels are square already, a resolution is missing,
// the bitmap is empty, or the new size would exceed the image limits. The
// sizes are the bitmap's own, as the pixels resampled are the bitmap's, and a
// side never shrinks below one pixel.
std::optional<TSquarePixelSize> SquarePixelSize(TIEBitmap& Bitmap, const TIOParamsVals& Params) {
  const std::int32_t DpiX = Params.DpiX();
  const std::int32_t DpiY = Params.DpiY();
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  if (DpiX == DpiY || DpiX <= 0 || DpiY <= 0 || Width <= 0 || Height <= 0) return std::nullopt;
  TSquarePixelSize Size{Width, Height, Height < Width};
  const long double Scaled = Size.HeightScaled ? static_cast<long double>(Height) / DpiY * DpiX
                                               : static_cast<long double>(Width) / DpiX * DpiY;
  if (Scaled >= static_cast<long double>(IEMaxImageSide) + 1) return std::nullopt;
  const std::int32_t Side = Scaled < 1 ? 1 : static_cast<std::int32_t>(Scaled);
  (Size.HeightScaled ? Size.Height : Size.Width) = Side;
  // A filtered adjustment makes an ie24RGB copy, whatever the format.
  const std::int32_t BitCount = std::max(IEBitmapBitCount[Bitmap.GetPixelFormat()], std::int32_t{24});
  if (!IEImageSizeAllowed(Size.Width, Size.Height, BitCount, 32)) return std::nullopt;
  return Size;
}

// Bitmap resampled to Size: nearest pixels in Bitmap's format, or, Filtered,
// linear on ie24RGB (Bitmap is converted first when it is not ie24RGB). Nil
// when the memory for it cannot be had, so that Bitmap stays as it was.
std::unique_ptr<TIEBitmap> ResampledCopy(TIEBitmap& Bitmap, const TSquarePixelSize& Size, bool Filtered) {
  auto Result = std::make_unique<TIEBitmap>();
  if (Filtered) {
    if (!Result->AllocatePixels(Size.Width, Size.Height, ie24RGB)) return nullptr;
    if (Bitmap.GetPixelFormat() != ie24RGB) Bitmap.ChangePixelFormat(ie24RGB);
    ResampleFiltered(Bitmap, *Result, rfFastLinear);
  } else {
    if (!Result->AllocatePixels(Size.Width, Size.Height, Bitmap.GetPixelFormat())) return nullptr;
    ResampleNearest(Bitmap, *Result);
  }
  return Result;
}

// Params follow the resampled image. The resolutions go through the setters,
// so that the EXIF resolution, written on the next save, agrees with the
// square pixels.
void ApplySquarePixelSize(TIOParamsVals& Params, const TSquarePixelSize& Size) {
  Params.Width = Size.Width;
  Params.Height = Size.Height;
  if (Size.HeightScaled) {
    Params.SetDpiY(Params.DpiX());
  } else {
    Params.SetDpiX(Params.DpiY());
  }
}

}  // namespace

void TImagingIO::AdjustDpiToSquarePixels() {
  if (!PrepareBitmap(0)) return;
  const std::optional<TSquarePixelSize> Size = SquarePixelSize(*FWorkingBitmap, *FParams);
  if (!Size) return;
  const std::unique_ptr<TIEBitmap> Resampled = ResampledCopy(*FWorkingBitmap, *Size, FFilteredAdjustDPI);
  if (!Resampled) return;
  // Assign drops the alpha channel, as the resampled copy has none.
  std::unique_ptr<TIEBitmap> Alpha;
  if (FWorkingBitmap->HasAlpha()) {
    Alpha = std::make_unique<TIEBitmap>();
    Alpha->Assign(FWorkingBitmap->GetAlphaBitmap());
  }
  FWorkingBitmap->Assign(Resampled.get());
  // The alpha plane is made anew at the new size, so nearest pixels of the
  // old one fill it.
  if (Alpha) ResampleNearest(*Alpha, *FWorkingBitmap->GetAlphaBitmap());
  ApplySquarePixelSize(*FParams, *Size);
}

TIEBitmap* AdjustBitmapDpi(TIEBitmap* Bitmap, TIOParamsVals& Params, bool Filtered) {
  if (Bitmap == nullptr) return nullptr;
  const std::optional<TSquarePixelSize> Size = SquarePixelSize(*Bitmap, Params);
  if (!Size) return Bitmap;
  std::unique_ptr<TIEBitmap> Result = ResampledCopy(*Bitmap, *Size, Filtered);
  if (!Result) return Bitmap;
  ApplySquarePixelSize(Params, *Size);
  return Result.release();
}
