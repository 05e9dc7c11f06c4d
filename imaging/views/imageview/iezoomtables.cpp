/*
 * Converts positions along one axis between the zoomed image and its bitmap through two tables
 * filled by Build. Snap moves a scroll origin to the start of a bitmap pixel, and Position records
 * where the window begins in each table. The two conversions add their offset to those starts, so
 * they depend on both Build and Position.
 */
#include "iezoomtables.h"

#include <algorithm>

#include "iesaturatingmath.h"

void TIEZoomAxis::Clear() {
  FZoomedToBitmap.clear();
  FBitmapToZoomed.clear();
  FClientStart = 0;
  FBitmapStart = 0;
  FBuiltDest = -1;
  FBuiltImage = -1;
}

bool TIEZoomAxis::Outdated(double Zoom, std::int32_t DestSize, std::int32_t ImageSize) const {
  return !Exists() || Zoom != FBuiltZoom || DestSize != FBuiltDest || ImageSize != FBuiltImage;
}

void TIEZoomAxis::Build(double Zoom, double Factor, double InverseFactor, std::int32_t ZoomedSize,
                        std::int32_t DestSize, std::int32_t ImageSize) {
  const std::int32_t N = ZoomedSize + DestSize;
  const std::int32_t M = TruncLimited(static_cast<long double>(N + 1) * InverseFactor);
  // One spare entry each: at zooms up to 100 % the last bitmap pixel may
  // map one past the zoomed end.
  FZoomedToBitmap.assign(static_cast<std::size_t>(N) + 2, 0);
  FBitmapToZoomed.assign(static_cast<std::size_t>(std::max(M, 0)) + 2, 0);
  const std::int32_t LastPixel = std::max(ImageSize - 1, 0);
  // Descending, so that each entry keeps the smallest index that maps to it.
  if (Zoom > 100) {
    // At 200 % positions 5 and 4 both fall on pixel 2; 4 is written last and stays.
    for (std::int32_t Z = N; Z >= 0; --Z) {
      const std::int32_t B = TruncLimited(static_cast<long double>(Z) * InverseFactor);
      FBitmapToZoomed[static_cast<std::size_t>(B)] = Z;
      FZoomedToBitmap[static_cast<std::size_t>(Z)] = std::min(B, LastPixel);
    }
  } else {
    // At 50 % pixels 5 and 4 both fall on position 2, which keeps pixel 4.
    for (std::int32_t B = M; B >= 0; --B) {
      const std::int32_t Z = TruncLimited(static_cast<long double>(B) * Factor);
      FBitmapToZoomed[static_cast<std::size_t>(B)] = Z;
      FZoomedToBitmap[static_cast<std::size_t>(Z)] = std::min(B, LastPixel);
    }
  }
  FBuiltZoom = Zoom;
  FBuiltDest = DestSize;
  FBuiltImage = ImageSize;
}

// At 200 %, V = 5 lies in pixel 2, which starts at 4, so 4 is returned.
std::int32_t TIEZoomAxis::Snap(std::int32_t V, std::int32_t ZoomedSize) const {
  V = std::max(V, 0);
  if (V >= ZoomedSize || !Exists() || V >= ZoomedCount()) return V;
  const std::int32_t B = ZoomedToBitmap(V);
  return B < BitmapCount() ? BitmapToZoomed(B) : V;
}

void TIEZoomAxis::Position(std::int32_t SnappedOrigin, std::int32_t SourceStart) {
  FClientStart = SnappedOrigin;
  const std::int32_t First = SnappedOrigin >= 0 && SnappedOrigin < ZoomedCount() ? ZoomedToBitmap(SnappedOrigin) : 0;
  FBitmapStart = std::max(0, First - SourceStart);
}

// With the start at 4 and 200 % zoom, A = 1 reads entry 5 and gives pixel 2. On false, Bitmap is
// left unchanged.
bool TIEZoomAxis::ClientToBitmap(std::int32_t A, std::int32_t& Bitmap) const {
  const std::int32_t Index = FClientStart + A;
  if (Index < 0 || Index >= ZoomedCount()) return false;
  Bitmap = ZoomedToBitmap(Index);
  return true;
}

bool TIEZoomAxis::BitmapToClient(std::int32_t D, std::int32_t& Client) const {
  const std::int32_t Index = FBitmapStart + D;
  if (Index < 0 || Index >= BitmapCount()) return false;
  Client = BitmapToZoomed(Index);
  return true;
}
