// The geometry of single vector objects: distances that picking uses, the
// edits that grips make, polyline points and angle boxes.
#include "ievectgeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vectshape.h"

namespace {

// A box whose drag began where it is.
TVectShapeRec Box(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  TVectShapeRec Record = VectShape(vskBox, X1, Y1, X2, Y2);
  Record.DragStartBounds = {X1, Y1, X2, Y2};
  return Record;
}

TRect Corners(const TVectShapeRec& Record) { return {Record.X1, Record.Y1, Record.X2, Record.Y2}; }

struct ResizeGripCase {
  TVectGrip Grip;
  bool KeepAspect;
  TRect Expected;
};

TEST(VectGeometry, EachGripMovesWhatItHolds) {
  // A 40 x 20 box dragged by (8, 6).
  const ResizeGripCase Cases[] = {
      {vgCorner1, false, {18, 26, 50, 40}},
      {vgCorner2, false, {10, 20, 58, 46}},
      {vgTopRight, false, {10, 26, 58, 40}},
      {vgBottomLeft, false, {18, 20, 50, 46}},
      {vgLeftSide, false, {18, 20, 50, 40}},
      {vgRightSide, false, {10, 20, 58, 40}},
      {vgTopSide, false, {10, 26, 50, 40}},
      {vgBottomSide, false, {10, 20, 50, 46}},
      {vgMove, false, {10, 20, 50, 40}},
      // Keeping the aspect, a corner grip sets the height from the new width
      // (2:1): Y1 from Y2 for the top corners, Y2 from Y1 for the bottom ones.
      {vgCorner1, true, {18, 24, 50, 40}},
      {vgCorner2, true, {10, 20, 58, 44}},
      {vgTopRight, true, {10, 16, 58, 40}},
      {vgBottomLeft, true, {18, 20, 50, 36}},
      // Sides ignore it.
      {vgRightSide, true, {10, 20, 58, 40}},
  };
  for (const ResizeGripCase& Case : Cases) {
    TVectShapeRec Record = Box(10, 20, 50, 40);
    ResizeVectShapeByGrip(Record, Case.Grip, Case.KeepAspect, 8, 6);
    EXPECT_EQ(Corners(Record), Case.Expected) << "grip " << int(Case.Grip) << " keep " << Case.KeepAspect;
  }
}

TEST(VectGeometry, KeepingTheAspectOfAFlatBoxChangesNothingMore) {
  TVectShapeRec Record = Box(10, 20, 50, 20);
  ResizeVectShapeByGrip(Record, vgCorner2, true, 8, 6);
  EXPECT_EQ(Corners(Record), (TRect{10, 20, 58, 26})) << "no start height: the drag alone";
}

TEST(VectGeometry, OffsetMovesTheBoxAndThePlacedAnglePoints) {
  TVectShapeRec Angle = Box(0, 0, 20, 20);
  Angle.Kind = vskAngle;
  Angle.AnglePoints = {TPoint{1, 2}, TPoint{3, 4}, TPoint{IEAngleUnplaced, IEAngleUnplaced}};
  OffsetVectShape(Angle, 10, -5);
  EXPECT_EQ(Corners(Angle), (TRect{10, -5, 30, 15}));
  EXPECT_EQ(Angle.AnglePoints[0], (TPoint{11, -3}));
  EXPECT_EQ(Angle.AnglePoints[1], (TPoint{13, -1}));
  EXPECT_EQ(Angle.AnglePoints[2].X, IEAngleUnplaced) << "a point not placed stays so";
}

TEST(VectGeometry, DistancesFollowTheKindPenAndFill) {
  TVectShapeRec Line = Box(0, 0, 100, 0);
  Line.Kind = vskLine;
  EXPECT_DOUBLE_EQ(VectShapeDistance(Line, 50, 10, false), 10);
  Line.LineWidth = 6;
  EXPECT_DOUBLE_EQ(VectShapeDistance(Line, 50, 10, false), 7) << "half the pen is hit";
  EXPECT_DOUBLE_EQ(VectShapeDistance(Line, 50, 2, false), 0);

  TVectShapeRec Clear = Box(0, 0, 100, 100);
  EXPECT_DOUBLE_EQ(VectShapeDistance(Clear, 50, 40, false), 40) << "a clear box is its outline";
  EXPECT_DOUBLE_EQ(VectShapeDistance(Clear, 50, 40, true), 0);
  Clear.FillStyle = bsSolid;
  EXPECT_DOUBLE_EQ(VectShapeDistance(Clear, 50, 40, false), 0);
  Clear.Kind = vskText;
  Clear.FillStyle = bsClear;
  EXPECT_DOUBLE_EQ(VectShapeDistance(Clear, 50, 40, false), 0) << "texts are hit anywhere in their box";

  TVectShapeRec Polygon = Box(0, 0, 200, 200);
  Polygon.Kind = vskPolyline;
  Polygon.PolyPoints = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  Polygon.PolyBounds = {0, 0, 100, 100};
  EXPECT_DOUBLE_EQ(VectShapeDistance(Polygon, 100, 100, false), 100) << "points mapped onto a box twice as big";
  EXPECT_DOUBLE_EQ(VectShapeDistance(Polygon, 200, 100, false), 0);
  Polygon.PolyClosed = true;
  Polygon.FillStyle = bsSolid;
  EXPECT_DOUBLE_EQ(VectShapeDistance(Polygon, 100, 100, false), 0) << "inside a filled polygon";

  EXPECT_DOUBLE_EQ(VectShapeDistance(TVectShapeRec{}, 0, 0, false), -1) << "no kind";
}

TEST(VectGeometry, PolylinePointsGrowTheBoxAndFollowItWhenMoved) {
  TVectShapeRec Polyline;
  Polyline.Kind = vskPolyline;
  Polyline.X1 = Polyline.Y1 = 1000000;
  Polyline.X2 = Polyline.Y2 = -1000000;
  AddVectPolylinePoint(Polyline, 10, 10);
  AddVectPolylinePoint(Polyline, 10, 10);
  AddVectPolylinePoint(Polyline, 30, 20);
  AddVectPolylinePoint(Polyline, 20, 40);
  EXPECT_EQ(Polyline.PolyPoints.size(), 3u) << "a repeated point is ignored";
  EXPECT_EQ(Corners(Polyline), (TRect{10, 10, 30, 40}));
  EXPECT_EQ(Polyline.PolyBounds, (TRect{10, 10, 30, 40}));

  // Stretched to twice the size, a point moved in the points' own space.
  Polyline.X2 = 50;
  Polyline.Y2 = 70;
  Polyline.PolyPoints[1].X += 5;
  UpdateVectPolylineBounds(Polyline);
  EXPECT_EQ(Polyline.PolyBounds, (TRect{10, 10, 35, 40}));
  EXPECT_EQ(Corners(Polyline), (TRect{10, 10, 60, 70}));

  // A bitmap point goes back into the points' space.
  EXPECT_EQ(VectPolylinePointFromBitmap(Polyline, 30, 40), (TPoint{20, 25}));
}

TEST(VectGeometry, PolylinePointsAreDrawnStretchedOverTheBoxAndSaturateFarOutside) {
  constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  struct TCase {
    TRect Box;
    TRect PolyBounds;
    TPoint Point;
    TPoint Expected;
  };
  const TCase Cases[] = {
      // Twice the points' size, the box moved by (100, 200); halves round to even.
      {{100, 200, 120, 210}, {0, 0, 10, 5}, {5, 3}, {110, 206}},
      {{100, 200, 101, 201}, {0, 0, 2, 2}, {1, 3}, {100, 202}},
      // Points without extent on an axis keep their distance there.
      {{100, 200, 100, 200}, {4, 4, 4, 4}, {7, 2}, {103, 198}},
      // From one end of the 32-bit range to the other, and beyond it.
      {{Min, Min, Max, Max}, {0, 0, 1, 1}, {1, 1}, {Max, Max}},
      {{Min, Min, Max, Max}, {0, 0, 1, 1}, {0, 0}, {Min, Min}},
      {{Min, Min, Max, Max}, {Max, Max, Min, Min}, {Min, Min}, {Max, Max}},
      {{Max, Max, Min, Min}, {0, 0, 1, 1}, {Max, Min}, {Min, Max}},
      {{Max, Min, Max, Min}, {Min, Max, Min, Max}, {Max, Min}, {Max, Min}},
  };
  for (const TCase& Case : Cases) {
    TVectShapeRec Polyline = VectShape(vskPolyline, Case.Box.Left, Case.Box.Top, Case.Box.Right, Case.Box.Bottom);
    Polyline.PolyBounds = Case.PolyBounds;
    EXPECT_EQ(VectPolylinePointInBox(Polyline, Case.Point), Case.Expected)
        << "point " << Case.Point.X << ", " << Case.Point.Y << " of box " << Case.Box.Left << ", " << Case.Box.Top;
  }
}

TEST(VectGeometry, DrawnValuesAndSpansStayWithinTheirRanges) {
  constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  // Rounded halves to even, then limited so that two of them add up within 32 bits.
  EXPECT_EQ(LimitVectDrawn(2.5L), 2);
  EXPECT_EQ(LimitVectDrawn(-3.5L), -4);
  EXPECT_EQ(LimitVectDrawn(static_cast<long double>(Max) * 2), VectDrawnLimit);
  EXPECT_EQ(LimitVectDrawn(static_cast<long double>(Min) * 2), -VectDrawnLimit);
  EXPECT_EQ(LimitVectDrawn(std::numeric_limits<long double>::infinity()), VectDrawnLimit);
  EXPECT_EQ(LimitVectDrawn(std::numeric_limits<long double>::quiet_NaN()), 0);
  EXPECT_LE(std::int64_t{VectDrawnLimit} * 4, Max) << "sums and differences of drawn values fit";

  EXPECT_EQ(VectSpanPixels(10, 4), 7);
  EXPECT_EQ(VectSpanPixels(4, 4), 1);
  EXPECT_EQ(VectSpanPixels(Min, Max), Max);
  EXPECT_EQ(VectSpanPixels(Max, Min), Max);
  EXPECT_EQ(VectSpanPixels(0, Max), Max);
}

TEST(VectGeometry, TheShownPartOfALineIsWhereItCrossesTheGrownArea) {
  const TRect Area{0, 0, 99, 49};
  struct TCase {
    long double StartX, StartY, DirX, DirY, Length, Margin;
    long double First, Last;
  };
  const long double Diagonal = std::sqrt(0.5L);
  const TCase Cases[] = {
      // Level, from far left to far right: from x = -10 to x = 109.
      {-1000, 20, 1, 0, 2000, 10, 990, 1109},
      // Inside throughout: the whole line.
      {10, 10, 1, 0, 50, 0, 0, 50},
      // Upwards from below the area.
      {50, 500, 0, -1, 1000, 0, 451, 500},
      // Diagonal, leaving through the bottom.
      {0, 0, Diagonal, Diagonal, 1000, 0, 0, 49 / Diagonal},
  };
  for (const TCase& Case : Cases) {
    const TVectLineSpan Span =
        VectLinePartWithin(Case.StartX, Case.StartY, Case.DirX, Case.DirY, Case.Length, Area, Case.Margin);
    EXPECT_NEAR(static_cast<double>(Span.First), static_cast<double>(Case.First), 1e-9)
        << Case.StartX << ", " << Case.StartY;
    EXPECT_NEAR(static_cast<double>(Span.Last), static_cast<double>(Case.Last), 1e-9)
        << Case.StartX << ", " << Case.StartY;
  }
  // Beside the area, or ending before it: nothing.
  for (const TVectLineSpan Span :
       {VectLinePartWithin(-50, 200, 1, 0, 1000, Area, 5), VectLinePartWithin(-500, 20, 1, 0, 100, Area, 5)}) {
    EXPECT_GT(Span.First, Span.Last);
  }
}

TEST(VectGeometry, AngleBoxesAreCentredOnTheVertex) {
  const std::array<TPoint, 3> Points{TPoint{10, 50}, TPoint{40, 30}, TPoint{60, 35}};
  EXPECT_EQ(CountSetAnglePoints(Points), 3);
  EXPECT_EQ(AngleBounds(Points), (TRect{20, 10, 60, 50}));
  const std::array<TPoint, 3> Two{TPoint{10, 50}, TPoint{40, 30}, TPoint{IEAngleUnplaced, IEAngleUnplaced}};
  EXPECT_EQ(CountSetAnglePoints(Two), 2);
}

}  // namespace
