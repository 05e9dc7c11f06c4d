// The outline of a grown region. The region is drawn four times larger into a
// grid with a margin, the cells just outside it are marked as its boundary,
// and a chain of 8-connected steps follows that boundary from its top-left
// cell; each change of direction is a vertex, which scaled back lies on a
// pixel corner.
#include <algorithm>
#include <array>
#include <cstring>

#include "exceptions.h"
#include "ielimits.h"
#include "ieregiongrow.h"

namespace {

enum TCell : std::uint8_t { Outside = 0, Inside = 1, Traced = 2, Boundary = 3 };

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

// Grid cell (4c + 2, 4r + 2) is the top-left cell of box pixel (c, r).
constexpr std::int32_t CellsPerPixel = 4;
constexpr std::int32_t GridMargin = 2;

class TOutlineGrid {
 public:
  TOutlineGrid(std::int32_t BoxWidth, std::int32_t BoxHeight) {
    const std::int64_t Width = std::int64_t{BoxWidth} * CellsPerPixel + 2 * GridMargin;
    const std::int64_t Height = std::int64_t{BoxHeight} * CellsPerPixel + 2 * GridMargin;
    if (Width > IEMaxImageSide || Height > IEMaxImageSide ||
        !IEImageSizeAllowed(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height), 8, 8)) {
      throw EOutOfMemory("Out of memory");
    }
    FWidth = static_cast<std::int32_t>(Width);
    FHeight = static_cast<std::int32_t>(Height);
    FCells.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), Outside);
  }

  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  // Cells beyond the grid read as outside.
  std::uint8_t At(std::int32_t X, std::int32_t Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return Outside;
    return FCells[Index(X, Y)];
  }
  void Set(std::int32_t X, std::int32_t Y, std::uint8_t Value) { FCells[Index(X, Y)] = Value; }

  void FillPixel(std::int32_t Column, std::int32_t Row) {
    for (std::int32_t Y = 0; Y < CellsPerPixel; ++Y) {
      std::memset(&FCells[Index(Column * CellsPerPixel + GridMargin, Row * CellsPerPixel + GridMargin + Y)], Inside,
                  CellsPerPixel);
    }
  }

  // The cells beside (not diagonal to) an inside cell that are not inside
  // themselves become boundary cells.
  void MarkBoundary() {
    for (std::int32_t Y = 0; Y < FHeight; ++Y) {
      for (std::int32_t X = 0; X < FWidth; ++X) {
        if (FCells[Index(X, Y)] != Inside) continue;
        for (const TPoint& Side : {TPoint{1, 0}, TPoint{-1, 0}, TPoint{0, 1}, TPoint{0, -1}}) {
          if (At(X + Side.X, Y + Side.Y) == Outside) Set(X + Side.X, Y + Side.Y, Boundary);
        }
      }
    }
  }

 private:
  std::size_t Index(std::int32_t X, std::int32_t Y) const {
    return static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(X);
  }

  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  std::vector<std::uint8_t> FCells;
};

// The region within its bounding box, dilated by its 3 × 3 neighbourhood
// (clipped to the box) when MaxFilter.
std::vector<std::uint8_t> BoxPlane(const TIEGrownRegion& Region, bool MaxFilter) {
  const std::int32_t Width = Region.Right() - Region.Left() + 1;
  const std::int32_t Height = Region.Bottom() - Region.Top() + 1;
  std::vector<std::uint8_t> Plane(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
  const auto Mark = [&](std::int32_t X, std::int32_t Y) {
    Plane[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(X)] = 1;
  };
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      if (!Region.Contains(Region.Left() + X, Region.Top() + Y)) continue;
      if (!MaxFilter) {
        Mark(X, Y);
        continue;
      }
      for (std::int32_t Near = std::max(Y - 1, 0); Near <= std::min(Y + 1, Height - 1); ++Near) {
        for (std::int32_t Beside = std::max(X - 1, 0); Beside <= std::min(X + 1, Width - 1); ++Beside) {
          Mark(Beside, Near);
        }
      }
    }
  }
  return Plane;
}

// The boundary cell nearest to the top-left corner of the boundary's own
// bounding box; the first in row order wins a tie.
TPoint StartCell(const TOutlineGrid& Grid) {
  std::int32_t MinX = Grid.Width();
  std::int32_t MinY = Grid.Height();
  for (std::int32_t Y = 0; Y < Grid.Height(); ++Y) {
    for (std::int32_t X = 1; X < Grid.Width(); ++X) {
      if (Grid.At(X, Y) != Boundary) continue;
      MinX = std::min(MinX, X);
      MinY = std::min(MinY, Y);
    }
  }
  TPoint Start{0, 0};
  std::int64_t Best = -1;
  for (std::int32_t Y = 0; Y < Grid.Height(); ++Y) {
    for (std::int32_t X = 1; X < Grid.Width(); ++X) {
      if (Grid.At(X, Y) != Boundary) continue;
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

// The chain codes of the boundary from Start, which is marked traced.
std::vector<std::uint8_t> FollowBoundary(TOutlineGrid& Grid, TPoint Start) {
  std::vector<std::uint8_t> Codes;
  TPoint Cell = Start;
  Grid.Set(Cell.X, Cell.Y, Traced);
  const auto TryStep = [&](std::size_t Direction) {
    const TStep& Step = SearchOrder[Direction];
    if (Grid.At(Cell.X + Step.DX, Cell.Y + Step.DY) != Boundary) return false;
    Cell = {Cell.X + Step.DX, Cell.Y + Step.DY};
    Grid.Set(Cell.X, Cell.Y, Traced);
    Codes.push_back(Step.Code);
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
      Codes.push_back(Step.Code);
      break;
    }
  }
  return Codes;
}

}  // namespace

std::vector<TPoint> TraceSimilarRegion(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance,
                                       bool MaxFilter) {
  const TIEGrownRegion Region(Bitmap, X, Y, Tolerance);
  if (Region.IsEmpty()) return {};
  const std::int32_t BoxWidth = Region.Right() - Region.Left() + 1;
  const std::int32_t BoxHeight = Region.Bottom() - Region.Top() + 1;
  TOutlineGrid Grid(BoxWidth, BoxHeight);
  {
    const std::vector<std::uint8_t> Plane = BoxPlane(Region, MaxFilter);
    for (std::int32_t Row = 0; Row < BoxHeight; ++Row) {
      for (std::int32_t Column = 0; Column < BoxWidth; ++Column) {
        if (Plane[static_cast<std::size_t>(Row) * static_cast<std::size_t>(BoxWidth) +
                  static_cast<std::size_t>(Column)] != 0) {
          Grid.FillPixel(Column, Row);
        }
      }
    }
  }
  Grid.MarkBoundary();
  const TPoint Start = StartCell(Grid);
  const std::vector<std::uint8_t> Codes = FollowBoundary(Grid, Start);

  // A corner point walks the chain one cell behind the grid's margin; a
  // vertex is recorded wherever the direction changes.
  TPoint Corner{Start.X + CellsPerPixel * Region.Left() - 1, Start.Y + CellsPerPixel * Region.Top() - 1};
  std::vector<TPoint> Vertices{Corner};
  for (std::size_t I = 0; I < Codes.size(); ++I) {
    if (I > 0 && Codes[I] != Codes[I - 1]) Vertices.push_back(Corner);
    Corner.X += CodeSteps[Codes[I]].X;
    Corner.Y += CodeSteps[Codes[I]].Y;
  }
  for (TPoint& Vertex : Vertices) {
    Vertex.X >>= 2;
    Vertex.Y >>= 2;
  }
  Vertices.shrink_to_fit();
  return Vertices;
}
