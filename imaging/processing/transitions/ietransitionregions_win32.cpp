/*
 * Computes a frame's measures and builds the GDI regions that limit where the end picture is
 * painted. The strip shapes share one path: StripRegion runs an adder for the horizontal part and
 * then for the vertical one through TStripRects, which turns the coordinates, and the rectangles
 * of both gather in one TRegionRects that becomes a region in a single call. Polygon shapes are
 * pooled as points or built directly. Shreds and speckles draw from Random, so their pattern
 * depends on the order of the calls.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ietransitionregions.h"
#include "random.h"

namespace {

// The rectangles of one part of a strip region in the coordinates of that
// part: Along runs the way the strips grow, Across the way they are laid
// side by side. The vertical parts are the horizontal ones turned.
class TStripRects {
 public:
  TStripRects(TRegionRects& Rects, bool Vertical) : FRects(Rects), FVertical(Vertical) {}
  void Add(std::int32_t Along1, std::int32_t Across1, std::int32_t Along2, std::int32_t Across2) {
    if (FVertical) {
      FRects.Add(Across1, Along1, Across2, Along2);
    } else {
      FRects.Add(Along1, Across1, Along2, Across2);
    }
  }

 private:
  // A reference, so that copies of this object passed by value still add to the one list.
  TRegionRects& FRects;
  bool FVertical;
};

// Side is the length the strips grow along, Length the extent they cover side by side.
void AddBars(TStripRects Strips, std::int32_t Amount, std::int32_t Side, std::int32_t Mode, std::int32_t U,
             std::int32_t Length) {
  if (Mode == 0) return;
  // Callers that pass twice the reach get here in the second half of the run. The strips of the
  // first half are now full, and the gaps between them fill by what exceeds the side: with side
  // 100 and amount 130, modes 1 and 4 fill 70 to 100, modes 2 and 5 fill 0 to 30.
  if (Amount > Side) {
    for (std::int32_t I = 5; I < Length + 5; I += 10) {
      Strips.Add(0, I - 5, Side, I);
      if (Mode == 1 || Mode == 4) Strips.Add(2 * Side - Amount, I, Side, I + 5);
      if (Mode == 2 || Mode == 5) Strips.Add(0, I, Amount - Side, I + 5);
    }
    return;
  }
  // Within one unit of the side the strips are drawn full, so that they are complete before the
  // gaps begin to fill.
  if (Amount + U > Side) Amount = Side;
  for (std::int32_t I = 0; I < Length + 5; I += 10) {
    switch (Mode) {
      case 1:
      case 5: Strips.Add(Side - Amount, I, Side, I + 5); break;
      case 2:
      case 4: Strips.Add(0, I, Amount, I + 5); break;
      case 3:
        // Neighbouring strips come from opposite sides and leave no gaps, so an amount equal to
        // the side covers the frame without a second half.
        Strips.Add(0, I + 5, Amount, I + 10);
        Strips.Add(Side - Amount, I, Side, I + 5);
        break;
      default: break;
    }
  }
}

void AddShreds(TStripRects Strips, std::int32_t Amount, std::int32_t Side, std::int32_t Mode, std::int32_t Length) {
  if (Mode == 0) return;
  const std::int32_t Jitter = Amount < Side ? Side / 7 : 0;
  // Strips start every 5 pixels but are 5 to 9 thick, so neighbours may overlap: a length of 103
  // gives 8.
  const std::int32_t Thickness = Length % 5 + 5;
  for (std::int32_t Offset = 0; Offset < Length; Offset += 5) {
    // Drawn one by one: the order of the draws is part of the pattern.
    const std::int32_t R1 = Random(Jitter);
    const std::int32_t R2 = Random(Jitter);
    const std::int32_t End = Offset + Thickness;
    switch (Mode) {
      // The difference of two draws lets the ragged edge fall on either side of the amount.
      case 1: Strips.Add(Side - Amount + R1 - R2, Offset, Side, End); break;
      case 2: Strips.Add(0, Offset, Amount + R1 - R2, End); break;
      case 3: {
        Strips.Add((Side - Amount + R1 - R2) / 2, Offset, Side / 2, End);
        // The other half takes draws of its own, so the two edges are not mirror images.
        const std::int32_t R3 = Random(Jitter);
        const std::int32_t R4 = Random(Jitter);
        Strips.Add(Side / 2, Offset, (Side + Amount + R3 - R4) / 2, End);
        break;
      }
      default: {
        Strips.Add(Side - (R1 + Amount - R2) / 2, Offset, Side, End);
        const std::int32_t R3 = Random(Jitter);
        const std::int32_t R4 = Random(Jitter);
        Strips.Add(0, Offset, (Amount + R3 - R4) / 2, End);
        break;
      }
    }
  }
}

void AddSpeckles(TStripRects Strips, std::int32_t Amount, std::int32_t Side, std::int32_t Mode, std::int32_t Length) {
  if (Mode == 0) return;
  const std::int32_t Extent = Amount < Side ? Side / 10 : 0;
  // A side of 800 gives an extent of 80, blocks of 4, 20 blocks in a row and 15 of them dense. The
  // minimum of 2 keeps the loop's step of half a block from becoming 0, which would never end.
  const std::int32_t Block = std::max(Extent / 20, 2);
  const std::int32_t Blocks = Extent / Block;
  const std::int32_t Dense = (3 * Extent / Block) / 4;
  for (std::int32_t S = 0; S < Length; S += Block >> 1) {
    if (Mode == 1) {
      Strips.Add(Side - Amount, S, Side, S + Block);
    } else {
      Strips.Add(0, S, Amount, S + Block);
    }
    for (std::int32_t I = Blocks; I >= 1; --I) {
      // Blocks up to Dense stay on a draw of 0 or 1, those farther out on 0 alone, so the scatter
      // thins away from the edge.
      if (Random(I) > (I <= Dense ? 1 : 0)) continue;
      if (Mode == 1) {
        Strips.Add(Side - Amount - Block * I, S, Side - Amount - Block * I + Block, S + Block);
      } else {
        Strips.Add(Amount + Block * I - Block, S, Amount + Block * I, S + Block);
      }
    }
  }
}

// The union of a strip region's horizontal part and its vertical part, in
// that order (the order of the random draws).
template <typename TAddPart>
HRGN StripRegion(TAddPart AddPart) {
  TRegionRects Rects;
  // A part of mode 0 returns before it adds or draws anything, so an amount given for it has no
  // effect.
  AddPart(TStripRects(Rects, false), false);
  AddPart(TStripRects(Rects, true), true);
  return Rects.CreateRegion();
}

}  // namespace

TTransitionMeasures TransitionMeasures(const TRect& Rect, std::int32_t Step, std::int32_t Percent) {
  TTransitionMeasures M{};
  M.W = Rect.Right - Rect.Left;
  M.H = Rect.Bottom - Rect.Top;
  if (M.W >= M.H) {
    M.Wp = MulDiv(M.W, Percent, 100);
    // The shorter side follows the rounded longer one: 640 x 480 at 33 percent gives 211, then
    // 158, and a unit of 7 for Step 1.
    M.Hp = MulDiv(M.Wp, M.H, M.W);
    M.U = MulDiv(M.W, Step, 90);
  } else {
    M.Hp = MulDiv(M.H, Percent, 100);
    M.Wp = MulDiv(M.Hp, M.W, M.H);
    M.U = MulDiv(M.H, Step, 90);
  }
  return M;
}

void TRegionRects::Add(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
  if (Left < Right && Top < Bottom) FRects.push_back(RECT{Left, Top, Right, Bottom});
}

HRGN TRegionRects::CreateRegion() const {
  // An empty region rather than null: selected as a clip, it lets nothing through.
  if (FRects.empty()) return CreateRectRgn(0, 0, 0, 0);
  // One call for all the rectangles: combining them one by one costs the
  // square of their number.
  std::vector<std::uint8_t> Data(sizeof(RGNDATAHEADER) + FRects.size() * sizeof(RECT));
  RGNDATAHEADER Header{};
  Header.dwSize = sizeof Header;
  Header.iType = RDH_RECTANGLES;
  Header.nCount = static_cast<DWORD>(FRects.size());
  Header.nRgnSize = static_cast<DWORD>(FRects.size() * sizeof(RECT));
  Header.rcBound = FRects.front();
  for (const RECT& R : FRects) {
    Header.rcBound.left = std::min(Header.rcBound.left, R.left);
    Header.rcBound.top = std::min(Header.rcBound.top, R.top);
    Header.rcBound.right = std::max(Header.rcBound.right, R.right);
    Header.rcBound.bottom = std::max(Header.rcBound.bottom, R.bottom);
  }
  std::memcpy(Data.data(), &Header, sizeof Header);
  std::memcpy(Data.data() + sizeof Header, FRects.data(), FRects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(Data.size()), reinterpret_cast<const RGNDATA*>(Data.data()));
}

void TRegionPolygons::Add(std::span<const TPoint> Points) {
  for (const TPoint& P : Points) FPoints.push_back(POINT{P.X, P.Y});
  FCounts.push_back(static_cast<INT>(Points.size()));
}

HRGN TRegionPolygons::CreateRegion() const {
  if (FCounts.empty()) return CreateRectRgn(0, 0, 0, 0);
  // Winding fill makes the polygons' union.
  return CreatePolyPolygonRgn(FPoints.data(), FCounts.data(), static_cast<int>(FCounts.size()), WINDING);
}

HRGN TriangleRegion(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                    std::int32_t Y3) {
  const POINT Points[3] = {{X1, Y1}, {X2, Y2}, {X3, Y3}};
  return CreatePolygonRgn(Points, 3, WINDING);
}

HRGN PieRegion(std::int32_t CX, std::int32_t CY, std::int32_t R, std::int32_t N, long double EndAngle,
               long double StartAngle) {
  std::vector<POINT> Points{POINT{CX, CY}};
  for (std::int32_t K = 0; K < N; ++K) {
    const long double A = StartAngle + K * (EndAngle - StartAngle) / N;
    Points.push_back(POINT{CX + static_cast<LONG>(std::lrint(R * std::cos(A))),
                           CY + static_cast<LONG>(std::lrint(R * std::sin(A)))});
  }
  return CreatePolygonRgn(Points.data(), static_cast<int>(Points.size()), WINDING);
}

void RotateRegionPoints(std::span<TPoint> Points, std::int32_t CX, long double Angle, std::int32_t CY) {
  const long double Cos = std::cos(Angle);
  const long double Sin = std::sin(Angle);
  for (TPoint& P : Points) {
    // Both offsets are read before the point is overwritten. As y grows downwards, a positive
    // angle turns clockwise on the screen: (10, 0) from the centre goes to (0, 10) after a quarter
    // turn.
    const long double DX = P.X - CX;
    const long double DY = P.Y - CY;
    P = TPoint{CX + static_cast<std::int32_t>(std::lrint(Cos * DX - Sin * DY)),
               CY + static_cast<std::int32_t>(std::lrint(Sin * DX + Cos * DY))};
  }
}

HRGN BarsRegion(std::int32_t A, std::int32_t B, std::int32_t W, std::int32_t VMode, std::int32_t HMode, std::int32_t U,
                std::int32_t H) {
  return StripRegion([&](TStripRects Strips, bool Vertical) {
    // The vertical part swaps the amount, the mode and the two sides together; swapping one alone
    // would mix the axes.
    AddBars(Strips, Vertical ? B : A, Vertical ? H : W, Vertical ? VMode : HMode, U, Vertical ? W : H);
  });
}

HRGN ShredRegion(std::int32_t A, std::int32_t B, std::int32_t W, std::int32_t VMode, std::int32_t HMode,
                 std::int32_t H) {
  return StripRegion([&](TStripRects Strips, bool Vertical) {
    AddShreds(Strips, Vertical ? B : A, Vertical ? H : W, Vertical ? VMode : HMode, Vertical ? W : H);
  });
}

HRGN SpeckleRegion(std::int32_t A, std::int32_t B, std::int32_t W, std::int32_t VMode, std::int32_t HMode,
                   std::int32_t H) {
  return StripRegion([&](TStripRects Strips, bool Vertical) {
    AddSpeckles(Strips, Vertical ? B : A, Vertical ? H : W, Vertical ? VMode : HMode, Vertical ? W : H);
  });
}
