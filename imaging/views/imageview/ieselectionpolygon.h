// The outline of a view's selection: polygons in current-layer bitmap
// coordinates, consecutive ones parted by a separator point, with the box
// that grows as points are added and the look of their marching ants.
#pragma once

#include <cstdint>
#include <vector>

#include "color.h"
#include "iemask.h"
#include "types.h"

struct TIESelectionPolygon {
  std::vector<TPoint> Points;
  TColor AntsColor1 = clBlack;
  TColor AntsColor2 = clWhite;
  bool Animated = true;
  std::int32_t Phase = 0;
  std::int32_t DashCounter = 0;
  // x1, y1, x2, y2: ordered by the second point, extended by each further one.
  std::int32_t BoxX1 = 0;
  std::int32_t BoxY1 = 0;
  std::int32_t BoxX2 = 0;
  std::int32_t BoxY2 = 0;
  bool Visible = true;
  bool Sizeable = true;

  std::int32_t Count() const { return static_cast<std::int32_t>(Points.size()); }
  static bool IsSeparator(const TPoint& P) { return P.X == IEPolygonSeparator && P.Y == IEPolygonSeparator; }
  void Clear();
  void Add(std::int32_t X, std::int32_t Y);
  void AddSeparator() { Points.push_back({IEPolygonSeparator, IEPolygonSeparator}); }
  // Exactly four points forming an axis-aligned rectangle.
  bool IsRectangle() const;

 private:
  // Points that shaped the box since the last Clear, and the first of them.
  std::int32_t BoxPoints = 0;
  std::int32_t FirstX = 0;
  std::int32_t FirstY = 0;
};
