// The outline of a grown region. The region is seen four times larger, as a
// grid of cells with a margin; the cells just outside it are its boundary, and
// a chain of 8-connected steps follows that boundary from its top-left cell;
// each change of direction is a vertex, which scaled back lies on a pixel
// corner.
//
// The grid is never drawn: whether a cell is inside or on the boundary follows
// from one bit per pixel of the region, so that a large photo's region costs
// one bit per pixel for the region and sixteen (one per cell) for the cells
// the chain has traced.
#include <algorithm>
#include <array>

#include "exceptions.h"
#include "ielimits.h"
#include "iepixelhelpers.h"
#include "ieregiongrow.h"

namespace {

struct TStep {
  std::int32_t DX, DY;
  std::uint8_t Code;
};
// The order in which the chain looks for its next cell. Codes run
// counter-clockwise from east (0) with rows growing downward.
constexpr std::array<TStep, 8> SearchOrder{
    {{1, 0, 0}, {0, -1, 2}, {-1, 0, 4}, {0, 1, 6}, {1, -1, 1}, {-1, -1, 3}, {-1, 1, 5}, {1, 1, 7}}};
// The step of each code.
constexpr std::array<TPoint, 8> CodeSteps{{{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
constexpr std::size_t FirstDirection = 4;

// Grid cell (4c + 2, 4r + 2) is the top-left cell of box pixel (c, r); the
// margin cells belong to the pixels just outside the box.
constexpr std::int32_t CellsPerPixel = 4;
constexpr std::int32_t GridMargin = 2;

class TOutlineGrid {
 public:
  // The region, dilated by its 3 × 3 neighbourhood within its own bounding
  // box when MaxFilter. Raises EOutOfMemory when the limits gate refuses the
  // traced cells: sixteen bits for each pixel of the box and of a ring around it.
  TOutlineGrid(const TIEGrownRegion& Region, bool MaxFilter)
      : FBoxWidth(Region.Right() - Region.Left() + 1), FBoxHeight(Region.Bottom() - Region.Top() + 1) {
    const std::int64_t Width = std::int64_t{FBoxWidth} * CellsPerPixel + 2 * GridMargin;
    const std::int64_t Height = std::int64_t{FBoxHeight} * CellsPerPixel + 2 * GridMargin;
    if (Width > IEMaxImageSide || Height > IEMaxImageSide ||
        !IEImageSizeAllowed(FBoxWidth + 2, FBoxHeight + 2, 16, 8)) {
      throw EOutOfMemory("Out of memory");
    }
    FWidth = static_cast<std::int32_t>(Width);
    FHeight = static_cast<std::int32_t>(Height);
    FRowBytes = FBoxWidth / 8 + 1;
    FPlane.assign(static_cast<std::size_t>(FRowBytes) * static_cast<std::size_t>(FBoxHeight), 0);
    FTraced.assign(static_cast<std::size_t>(FBoxWidth + 2) * static_cast<std::size_t>(FBoxHeight + 2), 0);
    for (std::int32_t Row = 0; Row < FBoxHeight; ++Row) {
      for (std::int32_t Column = 0; Column < FBoxWidth; ++Column) {
        if (!Region.Contains(Region.Left() + Column, Region.Top() + Row)) continue;
        if (!MaxFilter) {
          SetRowBit(PlaneRow(Row), Column, true);
          continue;
        }
        for (std::int32_t Near = std::max(Row - 1, 0); Near <= std::min(Row + 1, FBoxHeight - 1); ++Near) {
          for (std::int32_t Beside = std::max(Column - 1, 0); Beside <= std::min(Column + 1, FBoxWidth - 1); ++Beside) {
            SetRowBit(PlaneRow(Near), Beside, true);
          }
        }
      }
    }
  }

  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }

  // A boundary cell not traced yet: a cell outside the region beside (not
  // diagonal to) a cell inside it. Cells beyond the grid are none.
  bool IsOpenBoundary(std::int32_t X, std::int32_t Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return false;
    const TCell Cell = CellAt(X, Y);
    if (InPlane(Cell.Column, Cell.Row)) return false;
    const bool Boundary = (Cell.InX == 0 && InPlane(Cell.Column - 1, Cell.Row)) ||
                          (Cell.InX == CellsPerPixel - 1 && InPlane(Cell.Column + 1, Cell.Row)) ||
                          (Cell.InY == 0 && InPlane(Cell.Column, Cell.Row - 1)) ||
                          (Cell.InY == CellsPerPixel - 1 && InPlane(Cell.Column, Cell.Row + 1));
    return Boundary && (FTraced[TracedIndex(Cell)] & CellBit(Cell)) == 0;
  }

  void MarkTraced(std::int32_t X, std::int32_t Y) {
    const TCell Cell = CellAt(X, Y);
    FTraced[TracedIndex(Cell)] = static_cast<std::uint16_t>(FTraced[TracedIndex(Cell)] | CellBit(Cell));
  }

 private:
  // A cell as its pixel (column and row from -1, the margin, to the box size)
  // and its place within the pixel.
  struct TCell {
    std::int32_t Column, Row, InX, InY;
  };

  static TCell CellAt(std::int32_t X, std::int32_t Y) {
    // Shifted by one pixel so that the divisions see no negative numbers.
    const std::int32_t SX = X - GridMargin + CellsPerPixel;
    const std::int32_t SY = Y - GridMargin + CellsPerPixel;
    return {SX / CellsPerPixel - 1, SY / CellsPerPixel - 1, SX % CellsPerPixel, SY % CellsPerPixel};
  }
  static std::uint16_t CellBit(const TCell& Cell) {
    return static_cast<std::uint16_t>(1u << (Cell.InY * CellsPerPixel + Cell.InX));
  }

  std::uint8_t* PlaneRow(std::int32_t Row) { return FPlane.data() + static_cast<std::ptrdiff_t>(Row) * FRowBytes; }
  bool InPlane(std::int32_t Column, std::int32_t Row) const {
    if (Column < 0 || Row < 0 || Column >= FBoxWidth || Row >= FBoxHeight) return false;
    return GetRowBit(FPlane.data() + static_cast<std::ptrdiff_t>(Row) * FRowBytes, Column) != 0;
  }
  std::size_t TracedIndex(const TCell& Cell) const {
    return static_cast<std::size_t>(Cell.Row + 1) * static_cast<std::size_t>(FBoxWidth + 2) +
           static_cast<std::size_t>(Cell.Column + 1);
  }

  std::int32_t FBoxWidth;
  std::int32_t FBoxHeight;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  // The region within its box, a bit a pixel, the most significant bit first.
  std::int32_t FRowBytes = 0;
  std::vector<std::uint8_t> FPlane;
  // A bit for each of a pixel's sixteen cells, row by row, for the box and
  // the ring of pixels around it that holds the margin.
  std::vector<std::uint16_t> FTraced;
};

// The boundary cell nearest to the top-left corner of the boundary's own
// bounding box; the first in row order wins a tie. Rows and columns start at
// 1: the box is tight, so a region pixel in its top row and one in its left
// column each have a boundary cell in the margin's inner row or column, and
// the outer ones belong to no boundary. The scan stops where no cell can come
// nearer than the best found.
TPoint StartCell(const TOutlineGrid& Grid) {
  constexpr std::int32_t MinX = 1, MinY = 1;
  TPoint Start{0, 0};
  std::int64_t Best = -1;
  const auto Beyond = [&](std::int64_t Offset) { return Best >= 0 && Offset * Offset > Best; };
  for (std::int32_t Y = MinY; Y < Grid.Height() && !Beyond(Y - MinY); ++Y) {
    for (std::int32_t X = MinX; X < Grid.Width() && !Beyond(X - MinX); ++X) {
      if (!Grid.IsOpenBoundary(X, Y)) continue;
      const std::int64_t DX = X - MinX, DY = Y - MinY;
      const std::int64_t Distance = DX * DX + DY * DY;
      if (Best < 0 || Distance < Best) {
        Best = Distance;
        Start = {X, Y};
      }
    }
  }
  return Start;
}

// Follows the boundary from Start, which is marked traced, and hands each
// step's chain code to OnCode.
template <typename TOnCode>
void FollowBoundary(TOutlineGrid& Grid, TPoint Start, TOnCode&& OnCode) {
  TPoint Cell = Start;
  Grid.MarkTraced(Cell.X, Cell.Y);
  const auto TryStep = [&](std::size_t Direction) {
    const TStep& Step = SearchOrder[Direction];
    if (!Grid.IsOpenBoundary(Cell.X + Step.DX, Cell.Y + Step.DY)) return false;
    Cell = {Cell.X + Step.DX, Cell.Y + Step.DY};
    Grid.MarkTraced(Cell.X, Cell.Y);
    OnCode(Step.Code);
    return true;
  };
  std::size_t Direction = FirstDirection;
  for (;;) {
    // Straight on while the boundary allows, then the first way in search order.
    TryStep(Direction);
    std::size_t Found = 0;
    while (Found < SearchOrder.size() && !TryStep(Found)) ++Found;
    if (Found == SearchOrder.size()) break;
    Direction = Found;
  }
  // Close the loop when the last cell touches the start.
  for (const TStep& Step : SearchOrder) {
    if (Cell.X + Step.DX == Start.X && Cell.Y + Step.DY == Start.Y) {
      OnCode(Step.Code);
      break;
    }
  }
}

}  // namespace

std::vector<TPoint> TraceSimilarRegion(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance,
                                       bool MaxFilter) {
  const TIEGrownRegion Region(Bitmap, X, Y, Tolerance);
  if (Region.IsEmpty()) return {};
  TOutlineGrid Grid(Region, MaxFilter);
  const TPoint Start = StartCell(Grid);

  // A corner point walks the chain one cell behind the grid's margin; a
  // vertex is recorded wherever the direction changes.
  TPoint Corner{Start.X + CellsPerPixel * Region.Left() - 1, Start.Y + CellsPerPixel * Region.Top() - 1};
  std::vector<TPoint> Vertices{Corner};
  bool First = true;
  std::uint8_t Previous = 0;
  FollowBoundary(Grid, Start, [&](std::uint8_t Code) {
    if (!First && Code != Previous) Vertices.push_back(Corner);
    First = false;
    Previous = Code;
    Corner.X += CodeSteps[Code].X;
    Corner.Y += CodeSteps[Code].Y;
  });
  for (TPoint& Vertex : Vertices) {
    Vertex.X >>= 2;
    Vertex.Y >>= 2;
  }
  Vertices.shrink_to_fit();
  return Vertices;
}
