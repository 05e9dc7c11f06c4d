// One axis of a grid of equal cells: the columns across, or the rows down.
// The fixed cells at the axis's start stay in place; the others scroll past
// them, the first one shown right after the fixed ones. Each cell is
// followed by a grid line.
#pragma once

#include <cstdint>

struct TGridAxis {
  std::int32_t Count;
  std::int32_t Fixed;
  std::int32_t CellExtent;
  std::int32_t LineWidth;
  // Pixels of the client area along the axis.
  std::int32_t ClientExtent;

  // From one cell's start to the next one's.
  std::int32_t Step() const { return CellExtent + LineWidth; }
  // Where the scrolled cells begin.
  std::int32_t FixedExtent() const { return Fixed * Step(); }
  // Scrolled cells that fit wholly beside the fixed ones; at least 1, so
  // that a grid too small for any still scrolls cell by cell.
  std::int32_t Capacity() const;
  // Scrolled cells wholly shown from First on.
  std::int32_t VisibleCount(std::int32_t First) const;
  // The first scrolled cell from which the last cell shows wholly; the view
  // scrolls no further.
  std::int32_t MaxFirst() const;
  std::int32_t ClampFirst(std::int32_t First) const;
  // Where cell Index starts in the client area, scrolled to First; -1 for
  // a scrolled cell before First.
  std::int32_t CellStart(std::int32_t Index, std::int32_t First) const;
  // The cell at client coordinate Position (a cell's line belongs to it),
  // scrolled to First; -1 before the start or beyond the last cell.
  std::int32_t CellAt(std::int32_t Position, std::int32_t First) const;
  // The first scrolled cell closest to First from which cell Index shows
  // wholly (a fixed Index needs no scrolling).
  std::int32_t FirstShowing(std::int32_t Index, std::int32_t First) const;
};
