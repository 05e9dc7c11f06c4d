#include "photoorientation.h"

#include <utility>

#include "formatregistry.h"
#include "iebitmap.h"
#include "iebits.h"
#include "ioparams.h"

namespace {

bool SwapsSides(std::int32_t Orientation) {
  return Orientation >= IEOrientationLeftTop && Orientation <= IEOrientationLeftBottom;
}

// The span [Start, End) of an axis of Size pixels, counted from its other end.
std::pair<std::int32_t, std::int32_t> FromOtherEnd(std::int32_t Start, std::int32_t End, std::int32_t Size) {
  return {Size - End, Size - Start};
}

}  // namespace

std::int32_t ViewedOrientation(const TIOParamsVals& Params) {
  // What the readers turn upright when asked to.
  std::int32_t Orientation = IEOrientationTopLeft;
  if (Params.FileType == ioJPEG) Orientation = Params.ExifOrientation().value_or(IEOrientationTopLeft);
  if (Params.FileType == ioTIFF) Orientation = Params.TiffOrientation();
  return Orientation >= IEOrientationTopLeft && Orientation <= IEOrientationLeftBottom ? Orientation
                                                                                       : IEOrientationTopLeft;
}

TPoint ViewedSize(TPoint StoredSize, std::int32_t Orientation) {
  return SwapsSides(Orientation) ? TPoint{StoredSize.Y, StoredSize.X} : StoredSize;
}

TRect StoredRect(const TRect& Viewed, TPoint StoredSize, std::int32_t Orientation) {
  // Where the viewed columns and rows run in the stored pixels: row 0 and
  // column 0 of the stored image lie on the viewed picture's sides that the
  // orientation names.
  const std::int32_t W = StoredSize.X, H = StoredSize.Y;
  const auto [MirroredLeft, MirroredRight] = FromOtherEnd(Viewed.Left, Viewed.Right, W);
  const auto [MirroredTop, MirroredBottom] = FromOtherEnd(Viewed.Top, Viewed.Bottom, H);
  // Sideways, the viewed columns are stored rows and the viewed rows stored
  // columns, either way round.
  const auto [ColumnsReversedTop, ColumnsReversedBottom] = FromOtherEnd(Viewed.Left, Viewed.Right, H);
  const auto [RowsReversedLeft, RowsReversedRight] = FromOtherEnd(Viewed.Top, Viewed.Bottom, W);
  switch (Orientation) {
    case IEOrientationTopRight: return TRect{MirroredLeft, Viewed.Top, MirroredRight, Viewed.Bottom};
    case IEOrientationBottomRight: return TRect{MirroredLeft, MirroredTop, MirroredRight, MirroredBottom};
    case IEOrientationBottomLeft: return TRect{Viewed.Left, MirroredTop, Viewed.Right, MirroredBottom};
    case IEOrientationLeftTop: return TRect{Viewed.Top, Viewed.Left, Viewed.Bottom, Viewed.Right};
    case IEOrientationRightTop: return TRect{Viewed.Top, ColumnsReversedTop, Viewed.Bottom, ColumnsReversedBottom};
    case IEOrientationRightBottom:
      return TRect{RowsReversedLeft, ColumnsReversedTop, RowsReversedRight, ColumnsReversedBottom};
    case IEOrientationLeftBottom: return TRect{RowsReversedLeft, Viewed.Left, RowsReversedRight, Viewed.Right};
    default: return Viewed;
  }
}

void DrawAsViewed(TIEBitmap& Bitmap, std::int32_t Orientation, const std::function<void()>& Draw) {
  if (Orientation == IEOrientationTopLeft) {
    Draw();
    return;
  }
  ApplyExifOrientation(Bitmap, Orientation);
  // However the drawing ends, the bitmap holds its stored pixels again: a
  // caller that goes on with it after an error must not get it turned.
  try {
    Draw();
  } catch (...) {
    ApplyExifOrientation(Bitmap, InverseExifOrientation(Orientation));
    throw;
  }
  ApplyExifOrientation(Bitmap, InverseExifOrientation(Orientation));
}
