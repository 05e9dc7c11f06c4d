/*
 * Selects pixels whose colour is close to that of a seed pixel, either connected to it or anywhere
 * in the bitmap, and writes a value for them into a mask. The connected case first grows the
 * complete region into a bit plane with a bounding box, using a stack of row segments, and then
 * walks that box to write the mask. The unconnected case needs no region and tests each pixel
 * directly. Both compare against the seed's colour, not a neighbour's, so a gradient cannot carry
 * the selection further than the tolerance.
 */
#include "ieregiongrow.h"

#include <algorithm>
#include <cstdlib>

#include "exceptions.h"
#include "ielimits.h"
#include "iemask.h"

namespace {

bool InsideBitmap(const TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  return X >= 0 && Y >= 0 && X < Bitmap.GetWidth() && Y < Bitmap.GetHeight();
}

class TLikeness {
 public:
  TLikeness(TIEColorBGR Seed, std::int32_t Tolerance) : FSeed(Seed), FTolerance(Tolerance) {}
  bool operator()(TIEColorBGR Pixel) const {
    return Near(Pixel.b, FSeed.b) && Near(Pixel.g, FSeed.g) && Near(Pixel.r, FSeed.r);
  }

 private:
  bool Near(std::uint8_t A, std::uint8_t B) const { return std::abs(A - B) <= FTolerance; }
  TIEColorBGR FSeed;
  std::int32_t FTolerance;
};

// A row segment whose pixels Left .. Right are filled; the fill goes on in
// row Row + Direction.
struct TSegment {
  // Only Row + Direction is visited, so Row itself may lie one row below the bitmap, as in the
  // entry that starts the fill at a seed in the bottom row.
  std::int32_t Row;
  std::int32_t Left;
  std::int32_t Right;
  std::int32_t Direction;
};

// Higher bits are dropped, not limited: 300 gives 44 and -1 gives 255.
std::uint8_t LowByte(std::int32_t Value) { return static_cast<std::uint8_t>(Value & 0xFF); }

}  // namespace

TIEGrownRegion::TIEGrownRegion(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance) {
  if (!InsideBitmap(Bitmap, X, Y)) return;
  FWidth = Bitmap.GetWidth();
  FHeight = Bitmap.GetHeight();
  if (!IEImageSizeAllowed(FWidth, FHeight, 1, 8)) throw EOutOfMemory("Out of memory");
  FRowBytes = FWidth / 8 + 1;
  FVisited.assign(static_cast<std::size_t>(FRowBytes) * static_cast<std::size_t>(FHeight), 0);
  Grow(Bitmap, X, Y, Tolerance);
}

bool TIEGrownRegion::Contains(std::int32_t X, std::int32_t Y) const {
  // The box test also keeps coordinates outside the bitmap from indexing the plane, and it rejects
  // everything when the region is empty.
  if (X < FLeft || X > FRight || Y < FTop || Y > FBottom) return false;
  return GetRowBit(FVisited.data() + static_cast<std::ptrdiff_t>(Y) * FRowBytes, X) != 0;
}

void TIEGrownRegion::Grow(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Tolerance) {
  const TLikeness Like(Bitmap.GetPixelAsBGR(X, Y), Tolerance);
  const auto Fillable = [&](std::int32_t Column, std::int32_t Row) {
    const std::uint8_t* Visited = FVisited.data() + static_cast<std::ptrdiff_t>(Row) * FRowBytes;
    // A visited pixel is not fillable again, which is what makes the fill end. Neither coordinate
    // is checked here: the loops bound the column, and Push bounds the row.
    return GetRowBit(Visited, Column) == 0 && Like(Bitmap.GetPixelAsBGR(Column, Row));
  };
  FLeft = FWidth;
  FTop = FHeight;
  const auto Fill = [&](std::int32_t Column, std::int32_t Row) {
    SetRowBit(FVisited.data() + static_cast<std::ptrdiff_t>(Row) * FRowBytes, Column, true);
    FLeft = std::min(FLeft, Column);
    FRight = std::max(FRight, Column);
    FTop = std::min(FTop, Row);
    FBottom = std::max(FBottom, Row);
  };

  // Every pushed segment holds pixels filled since the last push, so the
  // stack stays within a few entries per pixel; the gate bounds it further.
  const std::int64_t MaxSegments = IELimits().MaxImageBytes / static_cast<std::int64_t>(sizeof(TSegment));
  std::vector<TSegment> Stack;
  Stack.reserve(static_cast<std::size_t>(std::min<std::int64_t>(2 * std::int64_t{FWidth}, MaxSegments)));
  const auto Push = [&](std::int32_t Row, std::int32_t Left, std::int32_t Right, std::int32_t Direction) {
    if (Row + Direction < 0 || Row + Direction >= FHeight) return;
    if (static_cast<std::int64_t>(Stack.size()) >= MaxSegments) throw EOutOfMemory("Out of memory");
    Stack.push_back({Row, Left, Right, Direction});
  };

  // The second entry is popped first and fills the seed's own row, moving up. This first one
  // covers the pixel below the seed, which the upward spans would miss because they send back down
  // only what sticks out past their parent.
  Push(Y, X, X, 1);
  Push(Y + 1, X, X, -1);
  while (!Stack.empty()) {
    const TSegment Parent = Stack.back();
    Stack.pop_back();
    const std::int32_t Row = Parent.Row + Parent.Direction;
    // Extend to the left of the parent's first column.
    std::int32_t Column = Parent.Left;
    while (Column >= 0 && Fillable(Column, Row)) Fill(Column--, Row);
    // With Parent.Left = 5 and pixels 5, 4 and 3 filled, Column stops at 2 and the span starts at
    // 3; columns 3 and 4 are then also pushed in the opposite direction.
    std::int32_t SpanStart = Column + 1;
    bool Filling = Column < Parent.Left;
    if (Filling) {
      // What sticks out to the left of the parent leaks back the other way.
      if (SpanStart < Parent.Left) Push(Row, SpanStart, Parent.Left - 1, -Parent.Direction);
      Column = Parent.Left + 1;
    }
    do {
      if (Filling) {
        while (Column < FWidth && Fillable(Column, Row)) Fill(Column++, Row);
        Push(Row, SpanStart, Column - 1, Parent.Direction);
        // The same leak on the right: a parent ending at 8 and a span ending at 11 push 9 .. 11
        // back.
        if (Column > Parent.Right + 1) Push(Row, Parent.Right + 1, Column - 1, -Parent.Direction);
      }
      // When the pixel at Parent.Left could not be filled, the first pass only searches for a
      // span; from here on each pass starts on one.
      Filling = true;
      // Skip to the next pixel under the parent that starts a new span.
      for (++Column; Column <= Parent.Right && !Fillable(Column, Row); ++Column) {
      }
      SpanStart = Column;
    } while (Column <= Parent.Right);
  }
  // A negative tolerance fills nothing, not even the seed; the box then returns to its initial
  // empty state instead of keeping the bitmap's size as its corner.
  if (FRight < 0) FLeft = FTop = 0;
}

void FillSimilarRegionMask(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Intensity, TIEMask& Mask,
                           std::int32_t Tolerance, bool MaxFilter) {
  const TIEGrownRegion Region(Bitmap, X, Y, Tolerance);
  if (Region.IsEmpty()) return;
  const std::uint8_t Value = LowByte(Intensity);
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  for (std::int32_t Row = Region.Top(); Row <= Region.Bottom(); ++Row) {
    for (std::int32_t Column = Region.Left(); Column <= Region.Right(); ++Column) {
      if (!Region.Contains(Column, Row)) continue;
      if (!MaxFilter) {
        Mask.WriteValue(Column, Row, Value);
        continue;
      }
      // The spread is limited by the bitmap, not by the region's box: a lone pixel at (0, 0) of a
      // larger bitmap also marks (1, 0), (0, 1) and (1, 1). Overlapping neighbourhoods write the
      // same value again.
      for (std::int32_t Near = std::max(Row - 1, 0); Near <= std::min(Row + 1, Height - 1); ++Near) {
        for (std::int32_t Beside = std::max(Column - 1, 0); Beside <= std::min(Column + 1, Width - 1); ++Beside) {
          Mask.WriteValue(Beside, Near, Value);
        }
      }
    }
  }
}

void MaskSimilarColors(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Intensity, TIEMask& Mask,
                       std::int32_t Tolerance) {
  if (!InsideBitmap(Bitmap, X, Y)) return;
  const TLikeness Like(Bitmap.GetPixelAsBGR(X, Y), Tolerance);
  const std::uint8_t Value = LowByte(Intensity);
  // The size is read once: a bitmap held by a framework bitmap asks its host on every query.
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      // Pixels that do not match are skipped, so the mask is added to rather than cleared.
      if (Like(Bitmap.GetPixelAsBGR(Column, Row))) Mask.WriteValue(Column, Row, Value);
    }
  }
}
