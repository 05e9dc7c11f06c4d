// TIEMask: the plane scaled to a view's destination rectangle, the common
// step of the painters.
#include <algorithm>
#include <cstring>

#include "iemask.h"
#include "iepixelhelpers.h"

// Resamples the part of a mask plane inside its box to the painted size. ScaledPlane keeps the
// result in the mask and has ScaleMaskRect fill it, using the steps from ScaleStep.
// PaintMarchingAnts and ShadeUnselected derive their steps from the same sizes, so their indexes
// map to the same source pixels. Steps are rounded down: 100 source pixels over 300 give 5461.
std::int64_t TIEMask::ScaleStep(std::int32_t SrcSize, std::int32_t DstSize) {
  if (SrcSize < 1 || DstSize < 1) return 1;
  // At least 1, so that a zoom beyond 16384 times still divides.
  return std::max<std::int64_t>((std::int64_t{SrcSize} << 14) / DstSize, 1);
}

void TIEMask::ScaleMaskRect(std::int32_t BitsPerPixel, std::uint8_t* Dest, std::int32_t DstWidth,
                            std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                            std::int32_t SrcHeight, const std::uint8_t* Plane, std::int32_t Width, std::int32_t Height,
                            std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  if ((BitsPerPixel != 1 && BitsPerPixel != 8) || DstWidth <= 0 || DstHeight <= 0) return;
  const std::int32_t DstRowLength = PlaneRowLength(DstWidth, BitsPerPixel);
  // Clearing precedes the checks for an empty source or box, so those leave a blank result rather
  // than old contents. The loops need it too: clear bits and skipped columns are not written.
  std::memset(Dest, 0, static_cast<std::size_t>(std::ptrdiff_t{DstRowLength} * DstHeight));
  if (SrcWidth <= 0 || SrcHeight <= 0 || Plane == nullptr || Width <= 0 || Height <= 0 || X1 == EmptyBox) return;

  const std::int64_t StepX = ScaleStep(SrcWidth, DstWidth);
  const std::int64_t StepY = ScaleStep(SrcHeight, DstHeight);
  const std::int64_t FirstColumn = std::max<std::int64_t>((std::int64_t{X1} - XSrc) * DstWidth / SrcWidth, 0);
  // Box columns 10 .. 19 of 100, shown on 300 from XSrc 0, visit columns 30 .. 60. The end is not
  // reduced by one because column 60 still reads source 19: 5461 × 60 shr 14.
  const std::int64_t LastColumn =
      std::min<std::int64_t>((std::int64_t{X2} - XSrc + 1) * DstWidth / SrcWidth, DstWidth - 1);
  const std::int64_t FirstRow = std::max<std::int64_t>((std::int64_t{Y1} - YSrc) * DstHeight / SrcHeight, 0);
  const std::int64_t LastRow =
      std::min<std::int64_t>((std::int64_t{Y2} - YSrc + 1) * DstHeight / SrcHeight, DstHeight - 1);
  if (FirstColumn > LastColumn || FirstRow > LastRow) return;

  const std::int32_t SrcRowLength = PlaneRowLength(Width, BitsPerPixel);
  for (std::int64_t R = FirstRow; R <= LastRow; ++R) {
    const std::int64_t SourceY = std::clamp<std::int64_t>(YSrc + ((StepY * R) >> 14), 0, Height - 1);
    const std::uint8_t* Source = Plane + std::ptrdiff_t{SrcRowLength} * (Height - 1 - SourceY);
    std::uint8_t* Target = Dest + std::ptrdiff_t{DstRowLength} * (DstHeight - 1 - R);
    for (std::int64_t C = FirstColumn; C <= LastColumn; ++C) {
      const std::int64_t SourceX = XSrc + ((StepX * C) >> 14);
      // Columns beyond the plane are unselected rather than read from its padding.
      if (SourceX < 0 || SourceX >= Width) continue;
      const auto From = static_cast<std::int32_t>(SourceX);
      const auto To = static_cast<std::int32_t>(C);
      if (BitsPerPixel == 1) {
        if (GetRowBit(Source, From) != 0) SetRowBit(Target, To, true);
      } else {
        Target[To] = Source[From];
      }
    }
  }
}

const std::uint8_t* TIEMask::ScaledPlane(std::int32_t DstWidth, std::int32_t DstHeight, std::int32_t XSrc,
                                         std::int32_t YSrc, std::int32_t SrcWidth, std::int32_t SrcHeight) {
  if (!FBits || IsBlank()) return nullptr;
  if (!FScaled || FScaledWidth != DstWidth || FScaledHeight != DstHeight) {
    // Released first, so the old and new buffers are never held together; after a failed
    // allocation the next call tries again.
    FScaled.reset();
    FScaledWidth = 0;
    FScaledHeight = 0;
    FScaled = AllocateZeroedPlane(DstWidth, DstHeight, FBitsPerPixel);
    if (!FScaled) return nullptr;
    FScaledWidth = DstWidth;
    FScaledHeight = DstHeight;
  }
  // Refilled on every call, even into a reused buffer, since the plane, box or source rectangle
  // may have changed.
  ScaleMaskRect(FBitsPerPixel, FScaled.get(), DstWidth, DstHeight, XSrc, YSrc, SrcWidth, SrcHeight, FBits.get(), FWidth,
                FHeight, FX1, FY1, FX2, FY2);
  return FScaled.get();
}
