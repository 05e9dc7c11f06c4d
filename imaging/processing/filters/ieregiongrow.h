// The magic wand's regions: pixels chosen by their likeness to a seed pixel.
// A pixel is like the seed when each of its blue, green and red (as
// GetPixelAsBGR reads them) differs from the seed's by at most Tolerance; a
// negative Tolerance takes no pixel, 255 or more every pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "iebitmap.h"
#include "types.h"

class TIEMask;

// The 4-connected region of pixels like the seed that holds the seed: one
// visited bit per pixel and the region's bounding box.
class TIEGrownRegion {
 public:
  // Grows from the seed (X, Y) by a scan-line fill over an explicit stack of
  // row segments, so that no region, however large, deepens the call stack.
  // A seed outside the bitmap grows an empty region. Raises EOutOfMemory when
  // the limits gate refuses the visited plane or the segment stack.
  TIEGrownRegion(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance);

  bool IsEmpty() const { return FRight < FLeft; }
  bool Contains(std::int32_t X, std::int32_t Y) const;
  // The inclusive bounding box; Right < Left when the region is empty.
  std::int32_t Left() const { return FLeft; }
  std::int32_t Top() const { return FTop; }
  std::int32_t Right() const { return FRight; }
  std::int32_t Bottom() const { return FBottom; }

 private:
  void Grow(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance);

  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  // Width div 8 + 1 bytes a row, the most significant bit first.
  std::int32_t FRowBytes = 0;
  std::vector<std::uint8_t> FVisited;
  std::int32_t FLeft = 0;
  std::int32_t FTop = 0;
  std::int32_t FRight = -1;
  std::int32_t FBottom = -1;
};

// The outline of the region grown from (X, Y), dilated by one pixel within
// its own bounding box when MaxFilter, as the vertices of a polygon along
// pixel corners (a pixel (x, y) alone gives the eight vertices (x, y),
// (x + 1, y), (x + 1, y), (x + 1, y + 1), (x + 1, y + 1), (x, y + 1),
// (x, y + 1), (x, y)). Empty for a seed outside the bitmap or an empty
// region. Raises EOutOfMemory when the limits gate refuses the tracing state:
// 16 bits (one per grid cell) for each pixel of the region's bounding box
// grown by one pixel on every side.
std::vector<TPoint> TraceSimilarRegion(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance,
                                       bool MaxFilter);

// Writes the low byte of Intensity into Mask at every pixel of the region
// grown from (X, Y), and with MaxFilter at its neighbours too (within the
// bitmap). Nothing for a seed outside the bitmap.
void FillSimilarRegionMask(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Intensity, TIEMask& Mask,
                           std::int32_t Tolerance, bool MaxFilter);

// Writes the low byte of Intensity into Mask at every pixel of the bitmap
// like the seed, connected to it or not. Nothing for a seed outside the bitmap.
void MaskSimilarColors(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Intensity, TIEMask& Mask,
                       std::int32_t Tolerance);
