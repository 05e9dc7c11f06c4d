// Plain functions on integer points and rectangles: hit testing of lines,
// shapes and polygons, fitting a size into a box, angles and line snapping.
// Coordinates are screen-like: x grows to the right, y downwards. Angles are
// in radians unless a parameter says degrees.
#pragma once

#include <cstdint>
#include <vector>

#include "types.h"

// The distance the hit tests answer for a point that is far from everything.
inline constexpr double IEFarDistance = 1000000;

// Rectangles and boxes (bounds included).
TRect ExtendBoundsByPoint(TRect& Rect, std::int32_t X, std::int32_t Y);
bool PointInRect(std::int32_t X, std::int32_t Y, std::int32_t Left, std::int32_t Top, std::int32_t Right,
                 std::int32_t Bottom);
bool PointInRectAnyOrder(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                         std::int32_t Y2);
// Whether the box spanned by two corners in any order touches or overlaps the rectangle.
bool BoxesOverlap(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Left,
                  std::int32_t Top, std::int32_t Right, std::int32_t Bottom);
// 2 when the second rectangle lies inside the first, 1 when some of its edges
// fall inside the first and some do not, 0 otherwise (also when it crosses the
// first without an edge inside, or contains it).
std::int32_t RectRelation(std::int32_t Left1, std::int32_t Top1, std::int32_t Right1, std::int32_t Bottom1,
                          std::int32_t Left2, std::int32_t Top2, std::int32_t Right2, std::int32_t Bottom2);
// Scales the size by the smaller of the two box ratios (up or down), each side
// at least 1; leaves the outputs alone when Width or Height is 0.
void FitSizeInBox(std::int32_t Width, std::int32_t Height, std::int32_t MaxWidth, std::int32_t MaxHeight,
                  std::int32_t& OutWidth, std::int32_t& OutHeight);

// Distances.
double PointDistance(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
// Distance to the infinite line through the two points; IEFarDistance when
// the points are equal and so define no line.
double PointToLineDistance(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                           std::int32_t Y2);
// Distance to the segment; IEFarDistance when the nearest end lies 45001 or
// more away along an axis.
double PointToSegmentDistance(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                              std::int32_t Y2);
// The polyline's points are mapped to round(Scale × (p − Src) + Dst) first.
// Wide pens (PenWidth div 2 above 1) are approximated by shifted copies of
// each segment.
double DistanceToPolyline(std::int32_t X, std::int32_t Y, const TPoint* Points, std::int32_t Count, std::int32_t SrcX,
                          std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY, double ScaleX, double ScaleY,
                          std::int32_t PenWidth, bool Closed);
// The ellipse inscribed in the box, sampled as a polygon, once per pen-width
// offset; 2147483647 for a negative PenWidth.
double DistanceToEllipse(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                         std::int32_t Y2, bool Filled, std::int32_t PenWidth);
// The rectangle's sides, once per pen-width offset (the rectangle is moved,
// not grown); 0 inside a filled one; 2147483647 for a negative PenWidth.
double DistanceToRectangle(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                           std::int32_t Y2, bool Filled, std::int32_t PenWidth);

// Polygons and point sets (even-odd rule; horizontal edges never count).
bool PointInPolygon(std::int32_t X, std::int32_t Y, const TPoint* Points, std::int32_t LastIndex);
// The Count points are mapped to (p − Src) × Scale + Dst, not rounded.
bool PointInScaledPolygon(std::int32_t X, std::int32_t Y, const TPoint* Points, std::int32_t Count, std::int32_t SrcX,
                          std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY, double ScaleX, double ScaleY);
// Turns points 0 .. LastIndex about (CX, CY) by Angle degrees, counterclockwise
// as seen on the screen for a positive Angle.
void RotatePoints(TPoint* Points, std::int32_t LastIndex, std::int32_t CX, double Angle, std::int32_t CY);
// Count points of the cubic Bezier curve at t = 1/Count .. 1; P0 itself is not
// among them, the last one is P3.
std::vector<TPoint> BezierPoints(const TPoint& P0, const TPoint& P1, const TPoint& P2, const TPoint& P3,
                                 std::int32_t Count);

// Angles.
double IEArcTan2(double X, double Y);
// The arc cosine in 0 .. π; values beyond ±1, which rounding can produce for
// nearly straight angles, count as ±1.
double IEArcCos(double V);
// The angle 0 .. π between the directions P1→P2 and P2→P3; 0 for a zero-length segment.
double AngleBetweenSegments(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                            std::int32_t Y3);
// The direction of P2 seen from P1 in 0 .. 2π, counterclockwise as seen on the screen.
double AngleOfDirection(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
// 1 or −1 by the turning direction of the three points; for collinear points
// −1 when P1 lies between the others, 1 when P2 is nearer to P1 than P3, else 0.
std::int32_t TurnSign(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                      std::int32_t Y3);
// The angle 0 .. 2π at P2 from P1 to P3, measured in the turning direction.
double AngleAtVertex(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                     std::int32_t Y3);

// Moves the end (PX, PY) of the line from (X, Y): the line becomes vertical
// when its height exceeds its width by more than 30 pixels, horizontal in the
// reverse case, and diagonal otherwise.
void SnapLineTo45Degrees(std::int32_t X, std::int32_t Y, std::int32_t& PX, std::int32_t& PY);
