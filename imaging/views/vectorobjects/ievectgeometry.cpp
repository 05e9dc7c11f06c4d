/*
 * Measures how far a point lies from an object and edits its corners and points. A polyline keeps
 * its points in the space of PolyBounds and is drawn stretched onto the box X1..Y2, so moving or
 * resizing it changes the corners alone; VectPolylineScale gives the factors that the other
 * polyline routines share. Once a stored point has been changed, UpdateVectPolylineBounds has to
 * bring box and PolyBounds back in step. Angle points are plain bitmap coordinates and are moved
 * one by one.
 */
#include "ievectgeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "iegeometry.h"
#include "iesaturatingmath.h"

namespace {

bool IsFilled(const TVectShapeRec& Record) { return Record.FillStyle != bsClear; }

// Half the pen width is taken off, so the whole stroke counts as a hit: at width 5, a point 4 away
// is 1.5 from the stroke. A label line is also hit anywhere in its label box.
double LineDistance(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y) {
  double Distance = PointToSegmentDistance(X, Y, Record.X1, Record.Y1, Record.X2, Record.Y2);
  if (Record.LineWidth > 1) Distance = std::max(0.0, static_cast<double>(Distance - Record.LineWidth / 2.0L));
  if (Record.Kind == vskLabelLine) {
    const TRect& Label = Record.LabelBounds;
    Distance = std::min(
        Distance, DistanceToRectangle(X, Y, Label.Left, Label.Top, Label.Right, Label.Bottom, true, Record.LineWidth));
  }
  return Distance;
}

double PolylineDistance(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y) {
  // Without points there is nothing to hit, and the far distance keeps the object from being the
  // nearest.
  if (Record.PolyPoints.empty()) return IEFarDistance;
  double SX = 1;
  double SY = 1;
  VectPolylineScale(Record, SX, SY);
  const auto Count = static_cast<std::int32_t>(Record.PolyPoints.size());
  const TRect& Source = Record.PolyBounds;
  if (Record.PolyClosed && IsFilled(Record) &&
      PointInScaledPolygon(X, Y, Record.PolyPoints.data(), Count, Source.Left, Source.Top, Record.X1, Record.Y1, SX,
                           SY))
    return 0;
  return DistanceToPolyline(X, Y, Record.PolyPoints.data(), Count, Source.Left, Source.Top, Record.X1, Record.Y1, SX,
                            SY, Record.LineWidth, Record.PolyClosed);
}

double AngleDistance(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y) {
  const std::int32_t Placed = CountSetAnglePoints(Record.AnglePoints);
  // Angle points need no mapping, hence the zero origins and factors of 1. Passing Placed keeps
  // the unplaced marks from being measured as points.
  return DistanceToPolyline(X, Y, Record.AnglePoints.data(), Placed, 0, 0, 0, 0, 1, 1, Record.LineWidth, false);
}

}  // namespace

bool IsLineLikeKind(TVectShapeKind Kind) { return Kind == vskLine || Kind == vskRuler || Kind == vskLabelLine; }

double VectShapeDistance(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y, bool ClearBoxInside) {
  const std::int32_t W = Record.LineWidth;
  switch (Record.Kind) {
    case vskLine:
    case vskLabelLine: return LineDistance(Record, X, Y);
    case vskEllipse: return DistanceToEllipse(X, Y, Record.X1, Record.Y1, Record.X2, Record.Y2, IsFilled(Record), W);
    // An arc is measured against the outline of its whole ellipse and, whatever its fill style, is
    // not hit inside.
    case vskArc: return DistanceToEllipse(X, Y, Record.X1, Record.Y1, Record.X2, Record.Y2, false, W);
    case vskRuler: return PointToSegmentDistance(X, Y, Record.X1, Record.Y1, Record.X2, Record.Y2);
    case vskPolyline: return PolylineDistance(Record, X, Y);
    case vskAngle: return AngleDistance(Record, X, Y);
    case vskBox:
      return DistanceToRectangle(X, Y, Record.X1, Record.Y1, Record.X2, Record.Y2, IsFilled(Record) || ClearBoxInside,
                                 W);
    case vskPicture:
    case vskText:
    case vskMemo:
    case vskCustom: return DistanceToRectangle(X, Y, Record.X1, Record.Y1, Record.X2, Record.Y2, true, W);
    // Less than any real distance, so a caller has to test for it before comparing with a
    // tolerance.
    default: return -1;
  }
}

// PolyBounds stays as it is, and a polyline's points follow the box through the mapping. Unplaced
// angle points must not be shifted: their mark would no longer be recognised and they would count
// as placed.
void OffsetVectShape(TVectShapeRec& Record, std::int32_t DX, std::int32_t DY) {
  Record.X1 += DX;
  Record.Y1 += DY;
  Record.X2 += DX;
  Record.Y2 += DY;
  if (Record.Kind != vskAngle) return;
  const std::int32_t Placed = CountSetAnglePoints(Record.AnglePoints);
  for (std::int32_t I = 0; I < Placed; ++I) {
    Record.AnglePoints[I].X += DX;
    Record.AnglePoints[I].Y += DY;
  }
}

void ResizeVectShapeByGrip(TVectShapeRec& Record, TVectGrip Grip, bool KeepAspect, std::int32_t DX, std::int32_t DY) {
  switch (Grip) {
    case vgCorner1:
      Record.X1 += DX;
      Record.Y1 += DY;
      break;
    case vgCorner2:
      Record.X2 += DX;
      Record.Y2 += DY;
      break;
    case vgTopRight:
      Record.X2 += DX;
      Record.Y1 += DY;
      break;
    case vgBottomLeft:
      Record.X1 += DX;
      Record.Y2 += DY;
      break;
    case vgLeftSide: Record.X1 += DX; break;
    case vgRightSide: Record.X2 += DX; break;
    case vgTopSide: Record.Y1 += DY; break;
    case vgBottomSide: Record.Y2 += DY; break;
    default: return;
  }
  // Relies on the order of TVectGrip: the side and angle grips come after vgBottomLeft, which
  // leaves the four corners to keep the ratio.
  if (!KeepAspect || Grip > vgBottomLeft || Grip == vgMove) return;
  const TRect& Start = Record.DragStartBounds;
  const long double StartWidth = static_cast<long double>(Start.Right) - Start.Left;
  const long double StartHeight = static_cast<long double>(Start.Bottom) - Start.Top;
  const long double NewWidth = static_cast<long double>(Record.X2) - Record.X1;
  // A zero width or start height would flatten the object, and a zero start width would divide by
  // zero; the box then stays as the grip moved it.
  if (NewWidth * StartHeight == 0 || StartWidth == 0) return;
  // The width decides and the height moved by DY is replaced: a start of 200 x 100 and a new width
  // of 300 give 150. The edge on the grip's side moves, so the opposite edge stays in place.
  const long double Height = NewWidth * StartHeight / StartWidth;
  if (Grip == vgCorner1 || Grip == vgTopRight)
    Record.Y1 = RoundToInt32(Record.Y2 - Height);
  else
    Record.Y2 = RoundToInt32(Record.Y1 + Height);
}

// Points spanning 0..50 in a box from 100 to 200 give a factor of 2. A box whose corners have
// crossed gives a negative factor, which mirrors the points.
void VectPolylineScale(const TVectShapeRec& Record, double& SX, double& SY) {
  const TRect& Source = Record.PolyBounds;
  SX = Source.Right == Source.Left
           ? 1.0
           : static_cast<double>((static_cast<long double>(Record.X2) - Record.X1) / (Source.Right - Source.Left));
  SY = Source.Bottom == Source.Top
           ? 1.0
           : static_cast<double>((static_cast<long double>(Record.Y2) - Record.Y1) / (Source.Bottom - Source.Top));
}

// Rebuilds both rectangles so that the drawing keeps its scale. With points over 0..50 in a box
// 0..100, a point moved from 50 to 60 maps to 120: the box becomes 0..120, PolyBounds 0..60, and
// the factor is still 2.
void UpdateVectPolylineBounds(TVectShapeRec& Record) {
  if (Record.PolyPoints.empty()) return;
  double SX = 1;
  double SY = 1;
  VectPolylineScale(Record, SX, SY);
  const TRect Source = Record.PolyBounds;
  auto Mapped = [&](const TPoint& P) {
    return TPoint{Record.X1 + RoundToInt32((static_cast<long double>(P.X) - Source.Left) * SX),
                  Record.Y1 + RoundToInt32((static_cast<long double>(P.Y) - Source.Top) * SY)};
  };
  const TPoint First = Mapped(Record.PolyPoints.front());
  TRect Box{First.X, First.Y, First.X, First.Y};
  const TPoint& FirstRaw = Record.PolyPoints.front();
  TRect Raw{FirstRaw.X, FirstRaw.Y, FirstRaw.X, FirstRaw.Y};
  for (const TPoint& P : Record.PolyPoints) {
    const TPoint M = Mapped(P);
    ExtendBoundsByPoint(Box, M.X, M.Y);
    ExtendBoundsByPoint(Raw, P.X, P.Y);
  }
  // Written only after the loop, because Mapped reads X1 and Y1 for each point.
  Record.X1 = Box.Left;
  Record.Y1 = Box.Top;
  Record.X2 = Box.Right;
  Record.Y2 = Box.Bottom;
  Record.PolyBounds = Raw;
}

// The box and PolyBounds end up equal, which makes the factors 1 and draws the points where they
// were placed. That suits a polyline still being built, not one that has been resized.
void AddVectPolylinePoint(TVectShapeRec& Record, std::int32_t X, std::int32_t Y) {
  if (!Record.PolyPoints.empty() && Record.PolyPoints.back() == TPoint{X, Y}) return;
  Record.PolyPoints.push_back({X, Y});
  Record.X1 = std::min(Record.X1, X);
  Record.Y1 = std::min(Record.Y1, Y);
  Record.X2 = std::max(Record.X2, X);
  Record.Y2 = std::max(Record.Y2, Y);
  Record.PolyBounds = {Record.X1, Record.Y1, Record.X2, Record.Y2};
}

TPoint VectPolylinePointInBox(const TVectShapeRec& Record, const TPoint& Point) {
  const TRect& Source = Record.PolyBounds;
  // Start + (Value - From) x (End - Start) / (To - From), 1 for the factor
  // where the points have no extent.
  const auto Mapped = [](std::int32_t Start, std::int32_t End, std::int32_t From, std::int32_t To, std::int32_t Value) {
    const long double Stretch =
        To != From ? (static_cast<long double>(End) - Start) / (static_cast<long double>(To) - From) : 1.0L;
    // The sum is made in long double and saturated at the end, so a strongly stretched point stops
    // at the 32-bit range instead of wrapping.
    return SaturateToInt32(Start + std::nearbyint((static_cast<long double>(Value) - From) * Stretch));
  };
  return {Mapped(Record.X1, Record.X2, Source.Left, Source.Right, Point.X),
          Mapped(Record.Y1, Record.Y2, Source.Top, Source.Bottom, Point.Y)};
}

TPoint VectPolylinePointFromBitmap(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y) {
  double SX = 1;
  double SY = 1;
  VectPolylineScale(Record, SX, SY);
  // A box squeezed to nothing on an axis maps every point there to its left or top.
  if (SX == 0 || SY == 0) return {Record.PolyBounds.Left, Record.PolyBounds.Top};
  // The mapping solved for the stored point. With X1 = 100, Left = 10 and a factor of 2, X = 140
  // gives (140 + 20 - 100) / 2 = 30.
  return {RoundToInt32((X + Record.PolyBounds.Left * static_cast<long double>(SX) - Record.X1) / SX),
          RoundToInt32((Y + Record.PolyBounds.Top * static_cast<long double>(SY) - Record.Y1) / SY)};
}

std::int32_t CountSetAnglePoints(const std::array<TPoint, 3>& Points) {
  std::int32_t Count = 0;
  while (Count < 3 && Points[Count].X != IEAngleUnplaced) ++Count;
  return Count;
}

TRect AngleBounds(const std::array<TPoint, 3>& Points) {
  const TPoint& Vertex = Points[1];
  const std::int64_t DX = std::llabs(std::int64_t{Vertex.X} - std::max(Points[0].X, Points[2].X));
  const std::int64_t DY = std::llabs(std::int64_t{Vertex.Y} - std::max(Points[0].Y, Points[2].Y));
  return {SaturateToInt32(Vertex.X - DX), SaturateToInt32(Vertex.Y - DY), SaturateToInt32(Vertex.X + DX),
          SaturateToInt32(Vertex.Y + DY)};
}

std::int32_t LimitVectDrawn(long double Value) { return RoundLimited(Value, -VectDrawnLimit, VectDrawnLimit); }

// The difference is taken in 64 bits, so distant ends do not overflow, and their order does not
// matter: 3 and 7 give 5 either way.
std::int32_t VectSpanPixels(std::int32_t A, std::int32_t B) {
  return SaturateToInt32(std::llabs(std::int64_t{B} - A) + 1);
}

// Starts with the whole line and lets each axis cut it down. A line from (-50, 10) along (1, 0),
// 500 long, in an area of 0..99 on both axes with margin 5, is cut by X to 45..154 and left alone
// by Y.
TVectLineSpan VectLinePartWithin(long double StartX, long double StartY, long double DirX, long double DirY,
                                 long double Length, const TRect& Area, long double Margin) {
  TVectLineSpan Span{0, Length};
  // Each axis keeps the distances whose coordinate lies between Low and High.
  const auto Keep = [&](long double Start, long double Direction, long double Low, long double High) {
    if (Direction == 0) {
      // A line parallel to the other axis never enters the range if it starts outside it. The
      // empty span lasts, as a later axis can only raise First and lower Last.
      if (Start < Low || Start > High) Span = {1, 0};
      return;
    }
    const long double A = (Low - Start) / Direction, B = (High - Start) / Direction;
    // With a negative direction the line meets High before Low, so the smaller of the two
    // distances is the entry and the larger the exit.
    Span.First = std::max(Span.First, std::min(A, B));
    Span.Last = std::min(Span.Last, std::max(A, B));
  };
  Keep(StartX, DirX, Area.Left - Margin, Area.Right + Margin);
  Keep(StartY, DirY, Area.Top - Margin, Area.Bottom + Margin);
  return Span;
}
