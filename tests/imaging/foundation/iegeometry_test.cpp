#include "iegeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "thread.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr std::int32_t MinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MaxInt32 = std::numeric_limits<std::int32_t>::max();

const std::vector<TPoint> Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(Geometry, ExtendBoundsByPointWidensOnlyTowardsThePoint) {
  TRect Bounds{10, 20, 30, 40};
  EXPECT_EQ(ExtendBoundsByPoint(Bounds, 15, 25), (TRect{10, 20, 30, 40}));
  EXPECT_EQ(ExtendBoundsByPoint(Bounds, 5, 45), (TRect{5, 20, 30, 45}));
  EXPECT_EQ(ExtendBoundsByPoint(Bounds, 35, 15), (TRect{5, 15, 35, 45}));
  EXPECT_EQ(Bounds, (TRect{5, 15, 35, 45}));
}

TEST(Geometry, PointInRectIncludesTheBoundsAndOrdersCornersOnRequest) {
  EXPECT_TRUE(PointInRect(0, 0, 0, 0, 10, 10));
  EXPECT_TRUE(PointInRect(10, 10, 0, 0, 10, 10));
  EXPECT_FALSE(PointInRect(11, 5, 0, 0, 10, 10));
  EXPECT_FALSE(PointInRect(5, 5, 10, 10, 0, 0));
  EXPECT_TRUE(PointInRectAnyOrder(5, 5, 10, 10, 0, 0));
  EXPECT_TRUE(PointInRectAnyOrder(5, 5, 10, 0, 0, 10));
  EXPECT_FALSE(PointInRectAnyOrder(5, 11, 10, 10, 0, 0));
}

TEST(Geometry, BoxesOverlapCountsTouchingAndTakesTheFirstBoxInAnyOrder) {
  const struct {
    std::int32_t X1, Y1, X2, Y2;
    bool Overlap;
  } Cases[] = {
      {5, 5, 15, 15, true},     // partly
      {15, 15, 5, 5, true},     // the same, corners swapped
      {-5, -5, 25, 25, true},   // around
      {10, 0, 20, 10, true},    // touching the right edge
      {11, 0, 20, 10, false},   // right of it
      {0, -10, 10, -1, false},  // above it
      {20, 11, 11, 20, false},  // below right, corners swapped
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(BoxesOverlap(C.X1, C.Y1, C.X2, C.Y2, 0, 0, 10, 10), C.Overlap) << C.X1 << "," << C.Y1;
  }
}

TEST(Geometry, RectRelationTellsInsidePartlyAndOtherwise) {
  const struct {
    TRect Second;
    std::int32_t Relation;
  } Cases[] = {
      {{20, 20, 80, 80}, 2},      // inside
      {{0, 0, 100, 100}, 2},      // the same rectangle
      {{50, 20, 150, 80}, 1},     // left edge inside, right edge beyond
      {{20, 50, 80, 150}, 1},     // top edge inside, bottom edge beyond
      {{50, 50, 150, 150}, 1},    // one corner inside
      {{-10, 20, 110, 80}, 0},    // crosses without an edge inside
      {{-10, -10, 110, 110}, 0},  // contains the first
      {{200, 200, 300, 300}, 0},  // apart
  };
  for (const auto& C : Cases) {
    const TRect& S = C.Second;
    EXPECT_EQ(RectRelation(0, 0, 100, 100, S.Left, S.Top, S.Right, S.Bottom), C.Relation)
        << S.Left << "," << S.Top << "," << S.Right << "," << S.Bottom;
  }
}

struct TFitCase {
  std::int32_t Width, Height, MaxWidth, MaxHeight;
  std::int32_t OutWidth, OutHeight;
};

// The scale is a double and the products are extended, so results that hinge
// on the scale's last bit come out one below the exact ratio: 842 / 600 rounds
// down to 1.40333333333333332149, and 96 / 640 to 0.149999999999999994449.
const TFitCase FitCases[] = {
    {300, 600, 595, 842, 420, 841},  // a page: not 421 x 842
    {640, 480, 96, 96, 95, 71},      // a thumbnail: not 96 x 72
    {480, 640, 96, 96, 71, 95},      // the same upright
    {100, 50, 400, 400, 400, 200},   // grows as well
    {200, 100, 100, 100, 100, 50},   // exact
    {1000, 1, 10, 10, 10, 1},        // at least 1
    {1, 1000, 10, 10, 1, 10},        // at least 1
};

void ExpectFits(const char* Where) {
  for (const TFitCase& C : FitCases) {
    std::int32_t W = -1, H = -1;
    FitSizeInBox(C.Width, C.Height, C.MaxWidth, C.MaxHeight, W, H);
    EXPECT_EQ(W, C.OutWidth) << Where << ": " << C.Width << " x " << C.Height;
    EXPECT_EQ(H, C.OutHeight) << Where << ": " << C.Width << " x " << C.Height;
  }
}

TEST(Geometry, FitSizeInBoxHoldsTheScaleAsADouble) { ExpectFits("main thread"); }

// New Win32 threads start with 53-bit x87 precision, which would give the exact
// ratios above; the library's threads set 64 bits first.
TEST(Geometry, FitSizeInBoxGivesTheSameSizesOnALibraryThread) {
  class TFitThread : public TThread {
   protected:
    void Execute() override { ExpectFits("library thread"); }
  };
  TFitThread Thread;
  Thread.Start();
  Thread.WaitFor();
  EXPECT_EQ(Thread.FatalMessage(), "");
}

TEST(Geometry, FitSizeInBoxLeavesTheOutputsAloneForAnEmptySize) {
  std::int32_t W = 7, H = 8;
  FitSizeInBox(0, 10, 100, 100, W, H);
  FitSizeInBox(10, 0, 100, 100, W, H);
  EXPECT_EQ(W, 7);
  EXPECT_EQ(H, 8);
}

TEST(Geometry, PointToSegmentDistanceTakesTheNearestPartOfTheSegment) {
  const struct {
    std::int32_t X, Y, X1, Y1, X2, Y2;
    double Distance;
  } Cases[] = {
      {0, 0, 10, 0, 20, 0, 10},             // before the start
      {30, 0, 10, 0, 20, 0, 10},            // beyond the end
      {15, 5, 10, 0, 20, 0, 5},             // beside the middle
      {13, 4, 10, 0, 10, 0, 5},             // a segment that is a point
      {0, 0, 100000, 0, 100010, 0, 1e6},    // start too far for 32-bit squares
      {0, 0, -100010, 0, -100000, 0, 1e6},  // end too far
      {0, 45000, 0, 0, 10, 0, 45000},       // beside it, far but not beyond an end
      {45010, 0, 0, 0, 10, 0, 45000},       // just within the span
  };
  for (const auto& C : Cases) {
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(C.X, C.Y, C.X1, C.Y1, C.X2, C.Y2), C.Distance)
        << C.X << "," << C.Y << " to " << C.X1 << "," << C.Y1 << "-" << C.X2 << "," << C.Y2;
  }
}

TEST(Geometry, LineDistanceIsPerpendicularAndFarForALineOfOnePoint) {
  EXPECT_DOUBLE_EQ(PointToLineDistance(100, 5, 0, 0, 10, 0), 5);
  EXPECT_DOUBLE_EQ(PointToLineDistance(0, 10, 0, 0, 10, 10), std::sqrt(50.0));
  EXPECT_DOUBLE_EQ(PointToLineDistance(3, 4, 7, 7, 7, 7), IEFarDistance);
  EXPECT_DOUBLE_EQ(PointDistance(1, 2, 4, 6), 5);
}

// The squares of far-apart coordinates do not fit 32 bits; they are taken wider.
TEST(Geometry, DistancesOfFarApartPointsDoNotOverflow) {
  EXPECT_DOUBLE_EQ(PointDistance(MinInt, 0, MaxInt32, 0), 4294967295.0);
  EXPECT_DOUBLE_EQ(PointDistance(0, 0, 60000, 80000), 100000);
  EXPECT_DOUBLE_EQ(PointToLineDistance(0, 100000, -100000, 0, 100000, 0), 100000);
  EXPECT_DOUBLE_EQ(PointToSegmentDistance(0, 100000, MinInt, 0, MaxInt32, 0), 100000);
  EXPECT_EQ(TurnSign(MinInt, MinInt, MaxInt32, MaxInt32, MaxInt32, MinInt), -1);
  EXPECT_EQ(TurnSign(MinInt, MinInt, MaxInt32, MaxInt32, MinInt, MaxInt32), 1);
}

TEST(Geometry, DistanceToPolylineMapsThePointsAndClosesOnRequest) {
  const std::vector<TPoint> Corner{{0, 0}, {100, 0}, {100, 100}};
  // (30, 40) is 40 from the open corner's first side and 7.07 from the closing side.
  EXPECT_DOUBLE_EQ(DistanceToPolyline(30, 40, Corner.data(), 3, 0, 0, 0, 0, 1, 1, 1, false), 40);
  EXPECT_DOUBLE_EQ(DistanceToPolyline(30, 40, Corner.data(), 3, 0, 0, 0, 0, 1, 1, 1, true), std::sqrt(50.0));
  // Mapped: x' = round(0.5 (x − 10) + 5): (5, 0), (55, 0), (55, 50).
  // One point: no segment, unless closed back to itself.
  EXPECT_DOUBLE_EQ(DistanceToPolyline(60, 25, Corner.data(), 1, 0, 0, 0, 0, 1, 1, 1, false), IEFarDistance);
  EXPECT_DOUBLE_EQ(DistanceToPolyline(60, 25, Corner.data(), 1, 0, 0, 0, 0, 1, 1, 1, true), 65);
  const std::vector<TPoint> Shifted{{10, 0}, {110, 0}, {110, 100}};
  EXPECT_DOUBLE_EQ(DistanceToPolyline(60, 25, Shifted.data(), 3, 10, 0, 5, 0, 0.5, 0.5, 1, false), 5);
  // Round halves to even: 0.5 × 5 = 2.5 maps to 2, so (2, 9) lies on the mapped line.
  const std::vector<TPoint> Vertical{{5, 0}, {5, 40}};
  EXPECT_DOUBLE_EQ(DistanceToPolyline(2, 9, Vertical.data(), 2, 0, 0, 0, 0, 0.5, 0.5, 1, false), 0);
  EXPECT_DOUBLE_EQ(DistanceToPolyline(5, 5, Corner.data(), 0, 0, 0, 0, 0, 1, 1, 1, true), IEFarDistance);
}

TEST(Geometry, DistanceToPolylineWidensForThickPensWithShiftedCopies) {
  const std::vector<TPoint> Line{{0, 0}, {100, 0}};
  // Pen 6: copies shifted 2 and 3 down (never up), up to 3 sideways.
  EXPECT_DOUBLE_EQ(DistanceToPolyline(50, 10, Line.data(), 2, 0, 0, 0, 0, 1, 1, 6, false), 7);
  EXPECT_DOUBLE_EQ(DistanceToPolyline(50, -10, Line.data(), 2, 0, 0, 0, 0, 1, 1, 6, false), 10);
  EXPECT_DOUBLE_EQ(DistanceToPolyline(-10, 0, Line.data(), 2, 0, 0, 0, 0, 1, 1, 6, false), std::sqrt(53.0));
  // Pen 3 (half 1) tests the line alone.
  EXPECT_DOUBLE_EQ(DistanceToPolyline(50, 10, Line.data(), 2, 0, 0, 0, 0, 1, 1, 3, false), 10);
}

TEST(Geometry, DistanceToEllipseSamplesTheOutlineOncePerPenOffset) {
  const struct {
    std::int32_t X, Y, X1, Y1, X2, Y2;
    bool Filled;
    std::int32_t PenWidth;
    double Distance;
  } Cases[] = {
      {50, 50, 0, 0, 100, 100, true, 1, 0},
      {50, 30, 0, 0, 100, 60, true, 0, 0},
      // Filled: spokes from the centre, the first ending at (49, 0) relative.
      {150, 50, 0, 0, 100, 100, true, 1, 51},
      // Outline: chords from (50, 0) relative on.
      {150, 50, 0, 0, 100, 100, false, 1, 50},
      // The closing chord back to (50, 0) is not tested: 4 rather than 0.5.
      {100, 46, 0, 0, 100, 100, false, 1, 4},
      {150, 50, 0, 0, 100, 100, false, 4, 48},
      {50, 120, 0, 0, 100, 60, false, 1, 61},
      {50, 50, 0, 0, 100, 100, true, -1, 2147483647},
      {50, 50, 0, 0, 100, 100, false, -6, 2147483647},
  };
  for (const auto& C : Cases) {
    EXPECT_DOUBLE_EQ(DistanceToEllipse(C.X, C.Y, C.X1, C.Y1, C.X2, C.Y2, C.Filled, C.PenWidth), C.Distance)
        << C.X << "," << C.Y << (C.Filled ? " filled" : " outline") << " pen " << C.PenWidth;
  }
}

TEST(Geometry, DistanceToRectangleMovesTheRectangleForEachPenOffset) {
  const struct {
    std::int32_t X, Y;
    bool Filled;
    std::int32_t PenWidth;
    double Distance;
  } Cases[] = {
      {50, 40, false, 1, 40},  // inside, the outline only
      {50, 40, true, 1, 0},    // inside a filled one
      {110, 50, false, 1, 10},
      {103, 103, false, 4, std::sqrt(2.0)},  // nearest copy moved by (2, 2)
      {-3, -3, false, 4, std::sqrt(2.0)},    // nearest copy moved by (-2, -2)
      {101, 101, true, 2, 0},                // inside the copy moved by (1, 1)
      {50, 50, true, -1, 2147483647},
  };
  for (const auto& C : Cases) {
    EXPECT_DOUBLE_EQ(DistanceToRectangle(C.X, C.Y, 0, 0, 100, 100, C.Filled, C.PenWidth), C.Distance)
        << C.X << "," << C.Y << (C.Filled ? " filled" : " outline") << " pen " << C.PenWidth;
  }
}

TEST(Geometry, PointInPolygonUsesTheEvenOddRule) {
  const struct {
    std::int32_t X, Y;
    bool Inside;
  } Cases[] = {
      {5, 5, true}, {10, 5, false}, {0, 5, true}, {5, 0, true}, {5, 10, false}, {-1, 5, false}, {11, 5, false},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(PointInPolygon(C.X, C.Y, Square.data(), 3), C.Inside) << C.X << "," << C.Y;
  }
  // A bow tie: its two halves are inside, the crossing's surroundings above and below are not.
  const std::vector<TPoint> BowTie{{0, 0}, {20, 20}, {20, 0}, {0, 20}};
  EXPECT_TRUE(PointInPolygon(2, 10, BowTie.data(), 3));
  EXPECT_TRUE(PointInPolygon(18, 10, BowTie.data(), 3));
  EXPECT_FALSE(PointInPolygon(10, 3, BowTie.data(), 3));
  EXPECT_FALSE(PointInPolygon(5, 5, Square.data(), -1));
}

TEST(Geometry, PointInScaledPolygonDoesNotRoundTheMappedPoints) {
  const std::vector<TPoint> Big{{0, 0}, {7, 0}, {7, 7}, {0, 7}};
  // Scaled by 0.2 the right edge lies at 1.4; rounded it would be 1 and exclude x = 1.
  EXPECT_TRUE(PointInScaledPolygon(1, 1, Big.data(), 4, 0, 0, 0, 0, 0.2, 0.2));
  EXPECT_FALSE(PointInScaledPolygon(2, 1, Big.data(), 4, 0, 0, 0, 0, 0.2, 0.2));
  // (x − 10) × 2 + 100 maps the square 10..20 to 100..120.
  const std::vector<TPoint> Moved{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  EXPECT_TRUE(PointInScaledPolygon(119, 100, Moved.data(), 4, 10, 10, 100, 100, 2, 2));
  EXPECT_FALSE(PointInScaledPolygon(99, 110, Moved.data(), 4, 10, 10, 100, 100, 2, 2));
  EXPECT_FALSE(PointInScaledPolygon(5, 5, Square.data(), 0, 0, 0, 0, 0, 1, 1));
}

TEST(Geometry, RotatePointsTurnsCounterclockwiseOnTheScreenAndTruncates) {
  const struct {
    TPoint Point;
    TPoint Centre;
    double Angle;
    TPoint Turned;
  } Cases[] = {
      {{10, 0}, {0, 0}, 90, {0, -10}},       {{10, 0}, {0, 0}, -90, {0, 10}},
      {{10, 0}, {0, 0}, 180, {-10, 0}},      {{10, 0}, {0, 0}, 45, {7, -7}},  // 7.07 each way, truncated
      {{110, 50}, {100, 50}, 90, {100, 40}}, {{0, 0}, {5, 5}, 0, {0, 0}},
  };
  for (const auto& C : Cases) {
    TPoint P = C.Point;
    RotatePoints(&P, 0, C.Centre.X, C.Angle, C.Centre.Y);
    EXPECT_EQ(P, C.Turned) << C.Point.X << "," << C.Point.Y << " by " << C.Angle;
  }
  std::vector<TPoint> Corners = Square;
  RotatePoints(Corners.data(), 2, 0, 90, 0);
  EXPECT_EQ(Corners, (std::vector<TPoint>{{0, 0}, {0, -10}, {10, -10}, {0, 10}}));  // the last one untouched
}

TEST(Geometry, BezierPointsEndAtTheLastControlPointAndRoundHalvesToEven) {
  EXPECT_EQ(BezierPoints({0, 0}, {3, 9}, {7, 1}, {10, 20}, 1), (std::vector<TPoint>{{10, 20}}));
  EXPECT_TRUE(BezierPoints({0, 0}, {3, 9}, {7, 1}, {10, 20}, 0).empty());
  // At t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8: 0.5 rounds to 0, 1.5 to 2.
  EXPECT_EQ(BezierPoints({0, 0}, {0, 0}, {0, 0}, {4, 12}, 2), (std::vector<TPoint>{{0, 2}, {4, 12}}));
  // A rounded corner's quarter: (0, RY) bending to (RX, 0).
  EXPECT_EQ(BezierPoints({0, 4}, {0, 0}, {4, 0}, {4, 0}, 4), (std::vector<TPoint>{{1, 2}, {2, 0}, {3, 0}, {4, 0}}));
  const std::vector<TPoint> Many = BezierPoints({0, 0}, {-50, 300}, {400, -20}, {-1000, 1000}, 49);
  ASSERT_EQ(Many.size(), 49u);
  EXPECT_EQ(Many.back(), (TPoint{-1000, 1000}));
}

TEST(Geometry, ArcFunctionsCoverTheirWholeRange) {
  EXPECT_DOUBLE_EQ(IEArcTan2(1, 0), 0);
  EXPECT_DOUBLE_EQ(IEArcTan2(0, 1), Pi / 2);
  EXPECT_DOUBLE_EQ(IEArcTan2(-1, 0), Pi);
  EXPECT_DOUBLE_EQ(IEArcCos(1), 0);
  EXPECT_DOUBLE_EQ(IEArcCos(-1), Pi);
  EXPECT_DOUBLE_EQ(IEArcCos(0), Pi / 2);
  EXPECT_DOUBLE_EQ(IEArcCos(0.5), Pi / 3);
  // Rounding can carry a cosine just past ±1; it stays an angle, not NaN.
  EXPECT_DOUBLE_EQ(IEArcCos(1 + 1e-15), 0);
  EXPECT_DOUBLE_EQ(IEArcCos(-1 - 1e-15), Pi);
}

TEST(Geometry, AngleOfDirectionRunsCounterclockwiseOnTheScreen) {
  const struct {
    std::int32_t X2, Y2;
    double Angle;
  } Cases[] = {
      {10, 0, 0},   {10, -10, Pi / 4},   {0, -10, Pi / 2},     {-10, -10, 3 * Pi / 4},
      {-10, 0, Pi}, {0, 10, 3 * Pi / 2}, {10, 10, 7 * Pi / 4}, {0, 0, 0},
  };
  for (const auto& C : Cases) {
    EXPECT_DOUBLE_EQ(AngleOfDirection(0, 0, C.X2, C.Y2), C.Angle) << C.X2 << "," << C.Y2;
  }
  EXPECT_DOUBLE_EQ(AngleOfDirection(5, 5, 5, 0), Pi / 2);
}

TEST(Geometry, AngleBetweenSegmentsIsTheTurnBetweenTheDirections) {
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 10, 0, 20, 0), 0);
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 10, 0, 0, 0), Pi);
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 3, 4, 0, 0), Pi);
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 10, 0, 10, 10), Pi / 2);
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 10, 0, 10, -10), Pi / 2);
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 0, 0, 10, 10), 0);
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 10, 10, 10, 10), 0);
}

TEST(Geometry, TurnSignTellsTheOrientationAndWhereCollinearPointsLie) {
  const struct {
    TPoint P2, P3;
    std::int32_t Sign;
  } Cases[] = {
      {{10, 0}, {10, 10}, 1},    // clockwise on the screen
      {{10, 0}, {10, -10}, -1},  // counterclockwise on the screen
      {{5, 0}, {10, 0}, 1},      // P2 between P1 and P3
      {{10, 0}, {5, 0}, 0},      // P3 between P1 and P2
      {{10, 0}, {-5, 0}, -1},    // P1 between
      {{0, 10}, {0, -5}, -1},    // P1 between, vertical
      {{0, 0}, {0, 0}, 0},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(TurnSign(0, 0, C.P2.X, C.P2.Y, C.P3.X, C.P3.Y), C.Sign) << C.P2.X << "," << C.P2.Y;
  }
}

TEST(Geometry, AngleAtVertexMeasuresInTheTurningDirection) {
  EXPECT_DOUBLE_EQ(AngleAtVertex(0, 0, 5, 0, 10, 0), Pi);
  EXPECT_DOUBLE_EQ(AngleAtVertex(0, 0, 10, 0, 10, 10), Pi / 2);
  EXPECT_DOUBLE_EQ(AngleAtVertex(0, 0, 10, 0, 10, -10), 3 * Pi / 2);
  // Collinear off the axes the law of cosines can land just beyond −1
  // (−1.0000000000000004 here): still a straight angle.
  EXPECT_DOUBLE_EQ(AngleAtVertex(0, 0, 1, 5, 3, 15), Pi);
  EXPECT_DOUBLE_EQ(AngleAtVertex(0, 0, 2, 3, 6, 9), Pi);
  // A zero side counts as 1.
  EXPECT_DOUBLE_EQ(AngleAtVertex(4, 4, 4, 4, 4, 4), Pi / 3);
}

TEST(Geometry, SnapLineTo45DegreesMakesTheLineStraightOrDiagonal) {
  const struct {
    TPoint End;
    TPoint Snapped;
  } Cases[] = {
      {{100, 10}, {100, 0}},                                 // horizontal
      {{10, 100}, {0, 100}},                                 // vertical
      {{100, 90}, {100, 100}},                               // right and below: the shorter side grows
      {{90, 100}, {100, 100}},   {{-100, -90}, {-90, -90}},  // left and above: the longer side shrinks
      {{-90, -100}, {-90, -90}}, {{-100, 90}, {-100, 100}},  // left and below
      {{-90, 100}, {-100, 100}}, {{100, -90}, {100, -100}},  // right and above
      {{90, -100}, {100, -100}}, {{0, 20}, {0, 20}},         // short lines down or right stay
      {{20, 0}, {20, 0}},        {{-20, 0}, {-20, 20}},      // short lines left or up turn diagonal
      {{0, -20}, {20, -20}},     {{0, 0}, {0, 0}},
  };
  for (const auto& C : Cases) {
    TPoint P = C.End;
    SnapLineTo45Degrees(0, 0, P.X, P.Y);
    EXPECT_EQ(P, C.Snapped) << C.End.X << "," << C.End.Y;
  }
}

}  // namespace
