// The measures and the clipping regions that the extra transitions draw
// with. Every region returned is the caller's to free with DeleteObject.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "types.h"

// The frame's size W x H, the part of it that Percent has reached (Wp x Hp,
// in proportion to the frame) and the unit U, about a ninetieth of the
// larger side (0 for frames whose larger side is below 45 pixels).
struct TTransitionMeasures {
  std::int32_t U;
  std::int32_t Wp;
  std::int32_t Hp;
  std::int32_t H;
  std::int32_t W;
};
TTransitionMeasures TransitionMeasures(const TRect& Rect, std::int32_t Step, std::int32_t Percent);

// Rectangles gathered into one region, their union; empty ones are left out.
class TRegionRects {
 public:
  void Add(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom);
  HRGN CreateRegion() const;

 private:
  std::vector<RECT> FRects;
};

// Polygons gathered into one region, their union.
class TRegionPolygons {
 public:
  void Add(std::span<const TPoint> Points);
  HRGN CreateRegion() const;

 private:
  std::vector<POINT> FPoints;
  std::vector<INT> FCounts;
};

HRGN TriangleRegion(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                    std::int32_t Y3);
// The centre and N points on the circle of radius R from StartAngle towards
// EndAngle (radians), the last one a step short of it.
HRGN PieRegion(std::int32_t CX, std::int32_t CY, std::int32_t R, std::int32_t N, long double EndAngle,
               long double StartAngle);
// Turns every point of Points about (CX, CY) by Angle radians.
void RotateRegionPoints(std::span<TPoint> Points, std::int32_t CX, long double Angle, std::int32_t CY);

// Strips 5 pixels wide growing across the frame by the amounts A (along the
// rows, by HMode) and B (down the columns, by VMode). Modes: 0 none, 1 from
// the right or bottom, 2 from the left or top, 3 from both sides, 4 and 5
// as 2 and 1 but coming back the other way once the amount passes the side.
HRGN BarsRegion(std::int32_t A, std::int32_t B, std::int32_t W, std::int32_t VMode, std::int32_t HMode, std::int32_t U,
                std::int32_t H);
// Ragged strips: the amounts with random jitter of a seventh of the side.
// Modes 1 from the right or bottom, 2 from the left or top, 3 out from the
// centre line, 4 in from both sides.
HRGN ShredRegion(std::int32_t A, std::int32_t B, std::int32_t W, std::int32_t VMode, std::int32_t HMode,
                 std::int32_t H);
// The amounts with random blocks scattered before their edge. Modes 1 from
// the right or bottom, 2 from the left or top.
HRGN SpeckleRegion(std::int32_t A, std::int32_t B, std::int32_t W, std::int32_t VMode, std::int32_t HMode,
                   std::int32_t H);
