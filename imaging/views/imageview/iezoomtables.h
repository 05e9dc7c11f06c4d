// The lookup tables of one axis of an image view, which keep the mapping
// between window positions and bitmap pixels the same as the way pixels are
// drawn: the zoomed position of every bitmap pixel and the bitmap pixel at
// every zoomed position, each entry the smallest index that maps to it.
#pragma once

#include <cstdint>
#include <vector>

class TIEZoomAxis {
 public:
  bool Exists() const { return !FZoomedToBitmap.empty(); }
  void Clear();
  // Whether Build would make other tables than the present ones.
  bool Outdated(double Zoom, std::int32_t DestSize, std::int32_t ImageSize) const;
  // Zoom in percent, Factor = Zoom / 100 and InverseFactor = 100 / Zoom as
  // the view keeps them; ZoomedSize and DestSize in window pixels.
  void Build(double Zoom, double Factor, double InverseFactor, std::int32_t ZoomedSize, std::int32_t DestSize,
             std::int32_t ImageSize);
  // The zoomed position of the first pixel of the bitmap column (or row)
  // that contains V (V made at least 0); V itself beyond the zoomed size or
  // without tables.
  std::int32_t Snap(std::int32_t V, std::int32_t ZoomedSize) const;
  // Places the window's first position at the snapped origin, and the first
  // visible bitmap pixel SourceStart.
  void Position(std::int32_t SnappedOrigin, std::int32_t SourceStart);

  // Window offset A (from the image's first drawn position) to bitmap pixel;
  // false when A lies outside the tables.
  bool ClientToBitmap(std::int32_t A, std::int32_t& Bitmap) const;
  // Bitmap offset D (from the first visible pixel) to window offset; false
  // when D lies outside the tables.
  bool BitmapToClient(std::int32_t D, std::int32_t& Client) const;

  std::int32_t ZoomedToBitmap(std::int32_t Z) const { return FZoomedToBitmap[static_cast<std::size_t>(Z)]; }
  std::int32_t BitmapToZoomed(std::int32_t B) const { return FBitmapToZoomed[static_cast<std::size_t>(B)]; }
  std::int32_t ZoomedCount() const { return static_cast<std::int32_t>(FZoomedToBitmap.size()); }
  std::int32_t BitmapCount() const { return static_cast<std::int32_t>(FBitmapToZoomed.size()); }

 private:
  std::vector<std::int32_t> FZoomedToBitmap;
  std::vector<std::int32_t> FBitmapToZoomed;
  std::int32_t FClientStart = 0;
  std::int32_t FBitmapStart = 0;
  double FBuiltZoom = 0;
  std::int32_t FBuiltDest = -1;
  std::int32_t FBuiltImage = -1;
};
