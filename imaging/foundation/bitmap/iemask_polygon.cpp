// TIEMask: filling polygons by scan lines (even-odd rule, right and bottom
// ends excluded).
#include <algorithm>
#include <vector>

#include "iemask.h"

namespace {

// A non-horizontal side of the polygon, oriented downwards; it covers rows YMin .. YMax - 1.
struct TEdge {
  std::int64_t XStart;
  std::int64_t DX;
  std::int64_t DY;
  std::int32_t YMin;
  std::int32_t YMax;
};

// The edge's x in row Y: XStart + round((Y - YMin) × DX / DY), exact halves
// rounded toward XStart. Coordinates within ±IEMaxPolygonCoordinate keep the
// product within 64 bits.
std::int64_t EdgeX(const TEdge& Edge, std::int32_t Y) {
  const std::int64_t Numerator = (std::int64_t{Y} - Edge.YMin) * Edge.DX;
  std::int64_t Quotient = Numerator / Edge.DY;
  const std::int64_t Remainder = Numerator - Quotient * Edge.DY;
  if (2 * (Remainder < 0 ? -Remainder : Remainder) > Edge.DY) Quotient += Numerator < 0 ? -1 : 1;
  return Edge.XStart + Quotient;
}

bool WithinPolygonRange(const TPoint& Point) {
  return Point.X >= -IEMaxPolygonCoordinate && Point.X <= IEMaxPolygonCoordinate &&
         Point.Y >= -IEMaxPolygonCoordinate && Point.Y <= IEMaxPolygonCoordinate;
}

std::vector<TEdge> PolygonEdges(std::span<const TPoint> Points) {
  std::vector<TEdge> Edges;
  for (std::size_t I = 0; I < Points.size(); ++I) {
    TPoint Start = Points[I];
    TPoint End = Points[(I + 1) % Points.size()];
    if (Start.Y == End.Y) continue;
    if (Start.Y > End.Y) std::swap(Start, End);
    Edges.push_back(TEdge{Start.X, std::int64_t{End.X} - Start.X, std::int64_t{End.Y} - Start.Y, Start.Y, End.Y});
  }
  std::sort(Edges.begin(), Edges.end(), [](const TEdge& A, const TEdge& B) { return A.YMin < B.YMin; });
  return Edges;
}

}  // namespace

void TIEMask::FillPolygon(std::uint8_t Value, std::span<const TPoint> Points) {
  if (!FBits || Points.empty() || !std::all_of(Points.begin(), Points.end(), WithinPolygonRange)) return;
  const std::int32_t SavedBox[4] = {FX1, FY1, FX2, FY2};
  if (Value != 0) {
    for (const TPoint& Point : Points) {
      FX1 = std::min(FX1, Point.X);
      FY1 = std::min(FY1, Point.Y);
      if (FX2 < Point.X) FX2 = Point.X - 1;
      if (FY2 < Point.Y) FY2 = Point.Y - 1;
    }
    FX1 = std::max(FX1, 0);
    FY1 = std::max(FY1, 0);
    FX2 = std::min(FX2, FWidth - 1);
    FY2 = std::min(FY2, FHeight - 1);
  }

  const std::vector<TEdge> Edges = PolygonEdges(Points);
  const auto [Lowest, Highest] =
      std::minmax_element(Points.begin(), Points.end(), [](const TPoint& A, const TPoint& B) { return A.Y < B.Y; });
  // Rows outside the plane are skipped rather than folded onto its edge rows,
  // which would fill spans that the polygon does not have there.
  const std::int32_t FirstRow = std::max(Lowest->Y, 0);
  const std::int32_t LastRow = std::min(Highest->Y, FHeight - 1);
  std::vector<const TEdge*> Active;
  std::vector<std::int64_t> Crossings;
  std::size_t NextEdge = 0;
  std::int64_t Filled = 0;
  for (std::int32_t Y = FirstRow; Y <= LastRow; ++Y) {
    std::erase_if(Active, [Y](const TEdge* Edge) { return Edge->YMax <= Y; });
    for (; NextEdge < Edges.size() && Edges[NextEdge].YMin <= Y; ++NextEdge) {
      if (Edges[NextEdge].YMax > Y) Active.push_back(&Edges[NextEdge]);
    }
    // Sorted anew in every row: the sides of a self-crossing outline change order.
    Crossings.clear();
    for (const TEdge* Edge : Active) Crossings.push_back(EdgeX(*Edge, Y));
    std::sort(Crossings.begin(), Crossings.end());
    for (std::size_t I = 0; I + 1 < Crossings.size(); I += 2) {
      const std::int64_t Left = std::max<std::int64_t>(Crossings[I], 0);
      const std::int64_t Right = std::min<std::int64_t>(Crossings[I + 1] - 1, FWidth - 1);
      if (Left <= Right) {
        Filled += FillSpan(Value, static_cast<std::int32_t>(Left), static_cast<std::int32_t>(Right), Y);
      }
    }
  }
  if (Filled == 0) {
    FX1 = SavedBox[0];
    FY1 = SavedBox[1];
    FX2 = SavedBox[2];
    FY2 = SavedBox[3];
  }
}

void TIEMask::FillPolygonList(std::uint8_t Value, std::span<const TPoint> Points) {
  auto RunStart = Points.begin();
  for (auto It = Points.begin(); It != Points.end(); ++It) {
    if (It->X != IEPolygonSeparator) continue;
    FillPolygon(Value, std::span<const TPoint>(RunStart, It));
    RunStart = It + 1;
  }
  FillPolygon(Value, std::span<const TPoint>(RunStart, Points.end()));
  UpdateSolid();
}
