/*
 * Scales a rectangle of a bitmap into a new bitmap that the caller owns. ResampleRect cuts the
 * rectangle out when it is not the whole source, picks a kernel by pixel format, then treats the
 * alpha channel separately. ShrinkRectAreaAverage passes the rectangle straight to its kernel,
 * without a cut-out copy.
 */
#include "ierectresample.h"

#include "ieprocessingkernels.h"

namespace {

// A new bitmap, or null when its pixels cannot be had.
std::unique_ptr<TIEBitmap> NewBitmap(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, Format);
  // The object can exist without pixels, so callers need only test for null.
  if (Bitmap->IsVoid()) return nullptr;
  return Bitmap;
}

bool IsProjection(TResampleFilter Filter) { return Filter == rfProjectBW || Filter == rfProjectWB; }

}  // namespace

std::unique_ptr<TIEBitmap> ResampleRect(TIEBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t Width,
                                        std::int32_t Height, std::int32_t TargetWidth, std::int32_t TargetHeight,
                                        TResampleFilter Filter, bool WithAlpha) {
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  // The kernels only read their source, so the whole bitmap needs no copy.
  std::unique_ptr<TIEBitmap> Copy;
  // Points at either Source or Copy; Copy is declared at function level so that it outlives the
  // kernel calls.
  TIEBitmap* Rect = &Source;
  if (X != 0 || Y != 0 || Width != Source.GetWidth() || Height != Source.GetHeight()) {
    Copy = NewBitmap(Width, Height, Format);
    if (!Copy) return nullptr;
    Source.BlitRectTo(*Copy, X, Y, 0, 0, Width, Height);
    if (WithAlpha) {
      TIEBitmap& SourceAlpha = *Source.GetAlphaBitmap();
      SourceAlpha.BlitRectTo(*Copy->GetAlphaBitmap(), X, Y, 0, 0, Width, Height);
      // Solid is carried over separately from the alpha pixels, here and again for the scaled
      // result.
      Copy->GetAlphaBitmap()->Solid = SourceAlpha.Solid;
    }
    Rect = Copy.get();
  }
  const bool Bilevel = Format == ie1g;
  // Only a projection of a bilevel source stays ie1g; the other filters yield intermediate shades,
  // which need ie24RGB.
  std::unique_ptr<TIEBitmap> Scaled =
      NewBitmap(TargetWidth, TargetHeight, Bilevel && IsProjection(Filter) ? ie1g : ie24RGB);
  if (!Scaled) return nullptr;
  const TIEProcessingKernels& Kernels = ProcessingKernels();
  if (Bilevel) {
    Kernels.ResampleBilevel(*Rect, *Scaled, Filter);
  } else {
    Kernels.ResampleFiltered(*Rect, *Scaled, Filter);
  }
  // After the pixels: a resampler that reallocates its target in another
  // format drops the target's alpha channel.
  if (WithAlpha) {
    TIEBitmap& RectAlpha = *Rect->GetAlphaBitmap();
    TIERowAccessScope AlphaAccess(RectAlpha, ieraRead);
    Kernels.ResampleGray8(RectAlpha, *Scaled->GetAlphaBitmap(), Filter);
    Scaled->GetAlphaBitmap()->Solid = RectAlpha.Solid;
  }
  return Scaled;
}

std::unique_ptr<TIEBitmap> ShrinkRectAreaAverage(TIEBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t Width,
                                                 std::int32_t Height, std::int32_t TargetWidth,
                                                 std::int32_t TargetHeight) {
  std::unique_ptr<TIEBitmap> Shrunk = NewBitmap(TargetWidth, TargetHeight, ie24RGB);
  // The kernel takes inclusive corners: X = 10 with Width = 5 covers columns 10 to 14.
  if (Shrunk) ProcessingKernels().ShrinkAreaAverage(Source, X, Y, X + Width - 1, Y + Height - 1, *Shrunk);
  return Shrunk;
}
