/*
 * Collects a selection's points in order and updates their bounding box on each Add, so the box
 * needs no scan of the list. Separators are stored but do not touch the box.
 */
#include "ieselectionpolygon.h"

#include <algorithm>

namespace {

// Points are kept in blocks, as a gesture adds them one by one.
constexpr std::size_t PointBlock = 64;

}  // namespace

void TIESelectionPolygon::Clear() {
  Points.clear();
  BoxX1 = BoxY1 = BoxX2 = BoxY2 = 0;
  BoxPoints = 0;
}

void TIESelectionPolygon::Add(std::int32_t X, std::int32_t Y) {
  if (Points.size() == Points.capacity()) Points.reserve(Points.size() + PointBlock);
  Points.push_back({X, Y});
  if (IsSeparator(Points.back())) return;
  ++BoxPoints;
  if (BoxPoints == 1) {
    // One point leaves the box at zeros; (5,7) followed by (2,9) makes it 2,7 to 5,9.
    FirstX = X;
    FirstY = Y;
  } else if (BoxPoints == 2) {
    BoxX1 = std::min(FirstX, X);
    BoxY1 = std::min(FirstY, Y);
    BoxX2 = std::max(FirstX, X);
    BoxY2 = std::max(FirstY, Y);
  } else {
    BoxX1 = std::min(BoxX1, X);
    BoxY1 = std::min(BoxY1, Y);
    BoxX2 = std::max(BoxX2, X);
    BoxY2 = std::max(BoxY2, Y);
  }
}

// The first side must be horizontal: (0,0) (4,0) (4,3) (0,3) passes, the same corners starting
// downwards do not.
bool TIESelectionPolygon::IsRectangle() const {
  if (Points.size() != 4) return false;
  const TPoint& A = Points[0];
  const TPoint& B = Points[1];
  const TPoint& C = Points[2];
  const TPoint& D = Points[3];
  return A.Y == B.Y && B.X == C.X && C.Y == D.Y && D.X == A.X;
}
