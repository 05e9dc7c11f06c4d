/*
 * Answers geometric questions about integer pixel coordinates: hit tests, distances to shapes,
 * fitting, rotation, curve points and angles. The distances to polylines, ellipses and rectangles
 * come down to one segment routine, and a wide pen is covered by taking the smallest distance over
 * shifted or resized copies of the outline. Both polygon tests share one even-odd loop and differ
 * only in how they fetch a point. The angle at a vertex combines an unsigned angle from the side
 * lengths with the side that the turn test reports. Nothing is kept between calls; some functions
 * change the points or coordinates passed to them.
 */
#include "iegeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "iepi.h"
#include "iepixelhelpers.h"
#include "iesaturatingmath.h"

// Intermediates are x87 extended (long double); values the interface gives as
// doubles are rounded to double where they are returned or stored. Integer
// differences are taken in 64 bits and their products in extended precision:
// exact wherever the squares fit 32 bits, and without overflow beyond.

namespace {

// What the pen-width searches answer when they test nothing.
constexpr double Unreached = 2147483647;
// The end-point distances are taken only within this span along each axis,
// where their squares fit 32 bits; points farther away count as far.
constexpr std::int64_t SquareSafeSpan = 45001;

long double Length(std::int64_t Dx, std::int64_t Dy) {
  const long double X = static_cast<long double>(Dx), Y = static_cast<long double>(Dy);
  return std::sqrt(X * X + Y * Y);
}

// The comparison is strict: at 45000 on both axes the sum of squares is 4050000000, still below
// 2^32, while 45001 on either axis counts as far.
bool WithinSquareSafeSpan(std::int64_t Dx, std::int64_t Dy) {
  return std::abs(Dx) < SquareSafeSpan && std::abs(Dy) < SquareSafeSpan;
}

// The line through two different points.
double LineDistance(std::int64_t X, std::int64_t Y, std::int64_t X1, std::int64_t Y1, std::int64_t X2,
                    std::int64_t Y2) {
  // The cross product is twice the area of the triangle with the point, so dividing by the base
  // gives the height. For (0, 5) and the line (0, 0) to (10, 0) that is 50 / 10 = 5.
  const long double Cross = static_cast<long double>(X - X1) * static_cast<long double>(Y1 - Y2) +
                            static_cast<long double>(Y - Y1) * static_cast<long double>(X2 - X1);
  return static_cast<double>(std::fabs(Cross) / Length(X2 - X1, Y2 - Y1));
}

// T is where the point's projection falls on the segment, 0 at the start and 1 at the end; outside
// that range the nearer end point counts. For (13, 4) and (0, 0) to (10, 0), T is 1.3 and the
// distance to the end is 5. A segment of one point returns first, because T would divide by zero.
double SegmentDistance(std::int64_t X, std::int64_t Y, std::int64_t X1, std::int64_t Y1, std::int64_t X2,
                       std::int64_t Y2) {
  const double ToStart = static_cast<double>(Length(X - X1, Y - Y1));
  if (X1 == X2 && Y1 == Y2) return ToStart;
  const long double Dx = static_cast<long double>(X2 - X1), Dy = static_cast<long double>(Y2 - Y1);
  const long double T =
      (static_cast<long double>(X - X1) * Dx + static_cast<long double>(Y - Y1) * Dy) / (Dx * Dx + Dy * Dy);
  if (T > 1) {
    return WithinSquareSafeSpan(X - X2, Y - Y2) ? static_cast<double>(Length(X - X2, Y - Y2)) : IEFarDistance;
  }
  if (T < 0) return WithinSquareSafeSpan(X1 - X, Y1 - Y) ? ToStart : IEFarDistance;
  return LineDistance(X, Y, X1, Y1, X2, Y2);
}

// The segment and, for a pen wider than 3, its copies shifted by -Half .. Half
// across and 2 .. Half down.
double WideSegmentDistance(std::int32_t X, std::int32_t Y, const TPoint& A, const TPoint& B, std::int32_t Half) {
  double Best = SegmentDistance(X, Y, A.X, A.Y, B.X, B.Y);
  if (Half <= 1) return Best;
  for (std::int64_t Dx = -Half; Dx <= Half; ++Dx) {
    for (std::int64_t Dy = 2; Dy <= Half; ++Dy) {
      Best = std::min(Best, SegmentDistance(X, Y, A.X + Dx, A.Y + Dy, B.X + Dx, B.Y + Dy));
    }
  }
  return Best;
}

struct TPlanePoint {
  long double X;
  long double Y;
};

// Even-odd test of (X, Y) against the Count points that PointAt gives.
template <typename TPointAt>
bool EvenOddInside(long double X, long double Y, std::int64_t Count, TPointAt PointAt) {
  // Guards the fetch of the last point, which starts the loop so that the closing edge is tested
  // too.
  if (Count <= 0) return false;
  bool Inside = false;
  TPlanePoint J = PointAt(Count - 1);
  for (std::int64_t Index = 0; Index < Count; ++Index) {
    const TPlanePoint I = PointAt(Index);
    // Each edge takes in its upper end but not its lower one, so a vertex at the height of Y is
    // not counted twice, and a horizontal edge fails both tests before the division by zero could
    // happen. In a square from 0 to 10, (0, 5) is inside and (10, 5) is outside.
    if (((Y >= I.Y && Y < J.Y) || (Y >= J.Y && Y < I.Y)) && X < I.X + (J.X - I.X) * (Y - I.Y) / (J.Y - I.Y)) {
      Inside = !Inside;
    }
    J = I;
  }
  return Inside;
}

}  // namespace

// Rect changes in place and a copy is returned. It must already hold a real point: starting from
// zeros would pull the origin into the bounds.
TRect ExtendBoundsByPoint(TRect& Rect, std::int32_t X, std::int32_t Y) {
  Rect.Left = std::min(Rect.Left, X);
  Rect.Top = std::min(Rect.Top, Y);
  Rect.Right = std::max(Rect.Right, X);
  Rect.Bottom = std::max(Rect.Bottom, Y);
  return Rect;
}

// All four edges belong to the rectangle, and one with swapped corners contains nothing.
bool PointInRect(std::int32_t X, std::int32_t Y, std::int32_t Left, std::int32_t Top, std::int32_t Right,
                 std::int32_t Bottom) {
  return Left <= X && X <= Right && Top <= Y && Y <= Bottom;
}

bool PointInRectAnyOrder(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                         std::int32_t Y2) {
  OrderCorners(X1, Y1, X2, Y2);
  return PointInRect(X, Y, X1, Y1, X2, Y2);
}

bool BoxesOverlap(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Left,
                  std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
  // Only the first box may have its corners in any order. Touching counts as overlap: 0 to 10
  // meets 10 to 20.
  return !(std::max(X1, X2) < Left || Right < std::min(X1, X2) || std::max(Y1, Y2) < Top || Bottom < std::min(Y1, Y2));
}

// Answers 2 when the second rectangle lies within the first and 1 when it reaches partly in. For a
// first of 0, 0, 10, 10, the second 2, 2, 8, 8 gives 2 and 5, 5, 15, 15 gives 1. Only the second's
// edges are tested, so the order of the arguments matters.
std::int32_t RectRelation(std::int32_t Left1, std::int32_t Top1, std::int32_t Right1, std::int32_t Bottom1,
                          std::int32_t Left2, std::int32_t Top2, std::int32_t Right2, std::int32_t Bottom2) {
  const bool LeftInside = Left1 <= Left2 && Left2 <= Right1;
  const bool RightInside = Left1 <= Right2 && Right2 <= Right1;
  const bool TopInside = Top1 <= Top2 && Top2 <= Bottom1;
  const bool BottomInside = Top1 <= Bottom2 && Bottom2 <= Bottom1;
  if ((LeftInside != RightInside && (TopInside || BottomInside)) ||
      ((LeftInside || RightInside) && TopInside != BottomInside)) {
    return 1;
  }
  return LeftInside && RightInside && TopInside && BottomInside ? 2 : 0;
}

void FitSizeInBox(std::int32_t Width, std::int32_t Height, std::int32_t MaxWidth, std::int32_t MaxHeight,
                  std::int32_t& OutWidth, std::int32_t& OutHeight) {
  // The outputs stay as the caller set them, since a zero side has no scale.
  if (Width == 0 || Height == 0) return;
  // The scale is held as a double; the products are extended. Both decide the
  // last pixel: 300 × 600 into 595 × 842 gives 420 × 841.
  const double Scale = static_cast<double>(
      std::min(static_cast<long double>(MaxHeight) / Height, static_cast<long double>(MaxWidth) / Width));
  OutWidth = TruncToInt32(Width * static_cast<long double>(Scale));
  OutHeight = TruncToInt32(Height * static_cast<long double>(Scale));
  // A thin image keeps one pixel: 1000 × 1 into 100 × 100 has a height of 0.1, which truncates to
  // 0.
  if (OutWidth == 0) OutWidth = 1;
  if (OutHeight == 0) OutHeight = 1;
}

double PointDistance(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return static_cast<double>(Length(std::int64_t{X2} - X1, std::int64_t{Y2} - Y1));
}

double PointToLineDistance(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                           std::int32_t Y2) {
  // Equal points define no line; PointToSegmentDistance measures to that point instead.
  if (X1 == X2 && Y1 == Y2) return IEFarDistance;
  return LineDistance(X, Y, X1, Y1, X2, Y2);
}

double PointToSegmentDistance(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                              std::int32_t Y2) {
  return SegmentDistance(X, Y, X1, Y1, X2, Y2);
}

double DistanceToPolyline(std::int32_t X, std::int32_t Y, const TPoint* Points, std::int32_t Count, std::int32_t SrcX,
                          std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY, double ScaleX, double ScaleY,
                          std::int32_t PenWidth, bool Closed) {
  if (Count <= 0) return IEFarDistance;
  std::vector<TPoint> Mapped(static_cast<std::size_t>(Count));
  for (std::int32_t I = 0; I < Count; ++I) {
    // Scaling is relative to the source origin: with SrcX 10, ScaleX 2 and DstX 100, an X of 15
    // maps to 110.
    Mapped[I].X = RoundToInt32(ScaleX * static_cast<long double>(std::int64_t{Points[I].X} - SrcX) + DstX);
    Mapped[I].Y = RoundToInt32(ScaleY * static_cast<long double>(std::int64_t{Points[I].Y} - SrcY) + DstY);
  }
  const std::int32_t Half = PenWidth / 2;
  double Best = IEFarDistance;
  for (std::int32_t I = 1; I < Count; ++I) {
    Best = std::min(Best, WideSegmentDistance(X, Y, Mapped[I - 1], Mapped[I], Half));
  }
  // With a single point this segment joins the point to itself and gives the distance to it; left
  // open, a single point stays at IEFarDistance.
  if (Closed) Best = std::min(Best, WideSegmentDistance(X, Y, Mapped[Count - 1], Mapped[0], Half));
  return Best;
}

double DistanceToEllipse(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                         std::int32_t Y2, bool Filled, std::int32_t PenWidth) {
  if (PenWidth < 0) return Unreached;
  const std::int64_t HalfWidth = (std::int64_t{X2} - X1) / 2, HalfHeight = (std::int64_t{Y2} - Y1) / 2;
  const std::int64_t PX = X - (X1 + HalfWidth), PY = Y - (Y1 + HalfHeight);
  const std::int32_t Half = PenWidth / 2;
  double Best = Unreached;
  // Each K changes both radii, so a pen of 4 tests five ellipses, from 2 smaller to 2 larger.
  for (std::int32_t K = -Half; K <= Half; ++K) {
    const std::int64_t RX = HalfWidth + K, RY = HalfHeight + K;
    // About one step per pixel around a circle of the smaller radius: 50 gives 314, and 39 for an
    // outline, whose chords cover the gaps. At least 2 keeps the loop running for tiny radii.
    std::int32_t Steps = TruncToInt32(static_cast<long double>(std::min(RX, RY)) * 2 * Pi);
    if (!Filled) Steps /= 8;
    Steps = std::max(Steps, 2);
    std::int64_t PrevX = RX, PrevY = 0;
    for (std::int32_t W = 1; W < Steps; ++W) {
      const long double Angle = 2 * Pi * W / Steps;
      const auto QX = static_cast<std::int64_t>(std::trunc(std::cos(Angle) * RX));
      const auto QY = static_cast<std::int64_t>(std::trunc(std::sin(Angle) * RY));
      // A filled ellipse is measured against spokes from its centre, truncated so that less than
      // one pixel counts as 0; an outline is measured against the chord from the previous point.
      const double Distance =
          Filled ? std::trunc(SegmentDistance(PX, PY, 0, 0, QX, QY)) : SegmentDistance(PX, PY, PrevX, PrevY, QX, QY);
      Best = std::min(Best, Distance);
      PrevX = QX;
      PrevY = QY;
    }
  }
  return Best;
}

double DistanceToRectangle(std::int32_t X, std::int32_t Y, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                           std::int32_t Y2, bool Filled, std::int32_t PenWidth) {
  if (PenWidth < 0) return Unreached;
  const std::int32_t Half = PenWidth / 2;
  double Best = Unreached;
  // Each K shifts the whole rectangle diagonally and leaves its size unchanged, unlike the
  // ellipse's radii.
  for (std::int32_t K = -Half; K <= Half; ++K) {
    const std::int64_t Left = std::int64_t{X1} + K, Top = std::int64_t{Y1} + K;
    const std::int64_t Right = std::int64_t{X2} + K, Bottom = std::int64_t{Y2} + K;
    if (Filled && Left <= X && X <= Right && Top <= Y && Y <= Bottom) return 0;
    Best =
        std::min({Best, SegmentDistance(X, Y, Left, Top, Right, Top), SegmentDistance(X, Y, Right, Top, Right, Bottom),
                  SegmentDistance(X, Y, Right, Bottom, Left, Bottom), SegmentDistance(X, Y, Left, Bottom, Left, Top)});
  }
  return Best;
}

bool PointInPolygon(std::int32_t X, std::int32_t Y, const TPoint* Points, std::int32_t LastIndex) {
  // The sum is made in 64 bits, so the largest LastIndex does not overflow; -1 means no points and
  // answers false.
  return EvenOddInside(X, Y, std::int64_t{LastIndex} + 1, [Points](std::int64_t I) {
    return TPlanePoint{static_cast<long double>(Points[I].X), static_cast<long double>(Points[I].Y)};
  });
}

bool PointInScaledPolygon(std::int32_t X, std::int32_t Y, const TPoint* Points, std::int32_t Count, std::int32_t SrcX,
                          std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY, double ScaleX, double ScaleY) {
  // The mapped points are doubles.
  return EvenOddInside(X, Y, Count, [=](std::int64_t I) {
    const double MappedX =
        static_cast<double>(static_cast<long double>(std::int64_t{Points[I].X} - SrcX) * ScaleX + DstX);
    const double MappedY =
        static_cast<double>(static_cast<long double>(std::int64_t{Points[I].Y} - SrcY) * ScaleY + DstY);
    return TPlanePoint{MappedX, MappedY};
  });
}

void RotatePoints(TPoint* Points, std::int32_t LastIndex, std::int32_t CX, double Angle, std::int32_t CY) {
  // Screen y grows downwards, so a counterclockwise turn on the screen is a
  // clockwise one in these coordinates.
  const long double Radians = -static_cast<long double>(Angle) * Pi / 180;
  const long double Cos = std::cos(Radians), Sin = std::sin(Radians);
  for (std::int32_t I = 0; I <= LastIndex; ++I) {
    // Both differences are taken before X is overwritten, because the new Y needs the old X too.
    const auto Dx = static_cast<long double>(std::int64_t{Points[I].X} - CX);
    const auto Dy = static_cast<long double>(std::int64_t{Points[I].Y} - CY);
    // Offsets are truncated towards the centre, so turning back need not restore a point. Turning
    // (10, 0) about the origin by 90 gives (0, -10), which is up on the screen.
    Points[I].X = SaturateToInt32(CX + std::trunc(Cos * Dx - Sin * Dy));
    Points[I].Y = SaturateToInt32(CY + std::trunc(Dx * Sin + Dy * Cos));
  }
}

std::vector<TPoint> BezierPoints(const TPoint& P0, const TPoint& P1, const TPoint& P2, const TPoint& P3,
                                 std::int32_t Count) {
  std::vector<TPoint> Points;
  if (Count <= 0) return Points;
  Points.reserve(static_cast<std::size_t>(Count));
  // t is a double advanced by a double step, as the curve's callers expect
  // its last bits.
  const double Step = static_cast<double>(1.0L / Count);
  double T = 0;
  for (std::int32_t I = 0; I < Count; ++I) {
    // Advancing first leaves P0 out of the result: for Count 4, t is 0.25, 0.5, 0.75 and 1, ending
    // at P3.
    T = static_cast<double>(static_cast<long double>(T) + Step);
    const long double T1 = T, T2 = T1 * T1, T3 = T2 * T1;
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const long double W0 = 1 - 3 * T1 + 3 * T2 - T3;
    const long double W1 = 3 * T1 - 6 * T2 + 3 * T3;
    const long double W2 = 3 * T2 - 3 * T3;
    const long double W3 = T3;
    Points.push_back({RoundToInt32(P0.X * W0 + P1.X * W1 + P2.X * W2 + P3.X * W3),
                      RoundToInt32(P0.Y * W0 + P1.Y * W1 + P2.Y * W2 + P3.Y * W3)});
  }
  return Points;
}

double IEArcTan2(double X, double Y) {
  // X comes first in our parameters, but std::atan2 takes Y first.
  return static_cast<double>(std::atan2(static_cast<long double>(Y), static_cast<long double>(X)));
}

double IEArcCos(double V) {
  // Answering the ends directly keeps a value that rounding pushed past 1 from reaching the root
  // of a negative number.
  if (V >= 1) return 0;
  if (V <= -1) return static_cast<double>(Pi);
  const long double W = V;
  return static_cast<double>(std::atan2(std::sqrt(1 - W * W), W));
}

double AngleBetweenSegments(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                            std::int32_t Y3) {
  if ((X1 == X2 && Y1 == Y2) || (X2 == X3 && Y2 == Y3)) return 0;
  // The directions run from 1 to 2 and from 2 to 3, so the result is the turn made at the second
  // point: 0 for going straight on, Pi / 2 for a right angle.
  const long double Dot =
      static_cast<long double>(std::int64_t{X3} - X2) * static_cast<long double>(std::int64_t{X2} - X1) +
      static_cast<long double>(std::int64_t{Y2} - Y1) * static_cast<long double>(std::int64_t{Y3} - Y2);
  const long double Cosine = Dot / (static_cast<long double>(PointDistance(X1, Y1, X2, Y2)) *
                                    static_cast<long double>(PointDistance(X2, Y2, X3, Y3)));
  return std::fabs(Cosine) <= 1 ? IEArcCos(static_cast<double>(Cosine)) : 0;
}

double AngleOfDirection(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  // The axis directions are exact rather than what atan2 makes of them.
  if (X1 == X2 && Y1 == Y2) return 0;
  if (X1 == X2) return static_cast<double>(Y2 < Y1 ? Pi / 2 : 3 * Pi / 2);
  if (Y1 == Y2 && X2 < X1) return static_cast<double>(Pi);
  // Y is negated because it grows downwards, so angles run counterclockwise from the right. From
  // (0, 0) to (5, 5) gives -Pi / 4, raised below to 7 Pi / 4.
  long double Angle = IEArcTan2(static_cast<double>(std::int64_t{X2} - X1), static_cast<double>(std::int64_t{Y1} - Y2));
  if (Angle < 0) Angle += 2 * Pi;
  return static_cast<double>(Angle);
}

std::int32_t TurnSign(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                      std::int32_t Y3) {
  const auto UX = static_cast<long double>(std::int64_t{X2} - X1), UY = static_cast<long double>(std::int64_t{Y2} - Y1);
  const auto VX = static_cast<long double>(std::int64_t{X3} - X1), VY = static_cast<long double>(std::int64_t{Y3} - Y1);
  // Slopes are compared by cross products, which need no division and allow vertical sides. A
  // positive answer is a clockwise turn on the screen.
  if (UY * VX < UX * VY) return 1;
  if (UX * VY < UY * VX) return -1;
  // From here the points lie on one line. With (0, 0) and (4, 0), a third point at X -1 answers
  // -1, at 6 answers 1, and at 2, between them, 0.
  if (UX * VX < 0 || UY * VY < 0) return -1;
  return UX * UX + UY * UY < VX * VX + VY * VY ? 1 : 0;
}

double AngleAtVertex(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                     std::int32_t Y3) {
  // A zero side counts as 1 so that the law of cosines stays defined.
  const auto Side = [](double Distance) { return Distance == 0 ? 1.0L : static_cast<long double>(Distance); };
  const long double A = Side(PointDistance(X2, Y2, X3, Y3));
  const long double B = Side(PointDistance(X1, Y1, X3, Y3));
  const long double C = Side(PointDistance(X1, Y1, X2, Y2));
  // Sides of A 3, C 4 and B 5 give a cosine of 0 and so Pi / 2. The arc cosine stops at Pi;
  // TurnSign decides whether the angle is the larger one around the vertex.
  const double Angle = IEArcCos(static_cast<double>((A * A + C * C - B * B) / (2 * A * C)));
  return TurnSign(X1, Y1, X2, Y2, X3, Y3) == -1 ? static_cast<double>(2 * Pi - Angle) : Angle;
}

void SnapLineTo45Degrees(std::int32_t X, std::int32_t Y, std::int32_t& PX, std::int32_t& PY) {
  const std::int64_t Dx = std::int64_t{X} - PX, Dy = std::int64_t{Y} - PY;
  const std::int64_t AX = std::abs(Dx), AY = std::abs(Dy);
  // X, Y is the fixed start and PX, PY the end that moves. A side longer by more than 30 makes the
  // line vertical or horizontal: from (0, 0), the end (100, 20) becomes (100, 0).
  if (AX + 30 < AY) {
    PX = X;
    return;
  }
  if (AY < AX - 30) {
    PY = Y;
    return;
  }
  // Within the diagonal band the sides differ by at most 30.
  const std::int64_t D = std::abs(AX - AY);
  const auto Move = [](std::int32_t& Coordinate, std::int64_t By) {
    Coordinate = SaturateToInt32(static_cast<long double>(Coordinate + By));
  };
  if (Dx < 0 && Dy < 0) {  // end right of and below the start: the shorter side grows
    // From (0, 0), the end (100, 80) becomes (100, 100).
    if (AX >= AY) {
      Move(PY, D);
    } else {
      Move(PX, D);
    }
  } else if (Dx > 0 && Dy > 0) {  // end left of and above the start: the longer side shrinks
    // From (0, 0), the end (-100, -80) becomes (-80, -80).
    if (AX >= AY) {
      Move(PX, D);
    } else {
      Move(PY, D);
    }
  } else if (Dx > 0) {  // end left, below or level
    if (AX >= AY) {
      Move(PY, D);
    } else {
      // The shorter side grows here: from (0, 0), the end (-80, 100) becomes (-100, 100).
      Move(PX, -D);
    }
  } else if (Dy > 0) {  // end above, right or level
    if (AX >= AY) {
      Move(PY, -D);
    } else {
      Move(PX, D);
    }
  }
}
