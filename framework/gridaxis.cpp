/*
 * Converts between cell indexes and pixels along one axis and limits how far it scrolls. The
 * results hold for Fixed below Count and a Step above 0; MaxFirst is never below Fixed, which
 * keeps ClampFirst's bounds in order.
 */
#include "gridaxis.h"

#include <algorithm>

// With a step of 65, a line of 1 and one fixed cell, 324 pixels give 260 / 65 = 4 cells, and 323
// give 3.
std::int32_t TGridAxis::Capacity() const {
  // A cell fits when its own pixels do; the line after the last may be cut.
  return std::max(1, (ClientExtent - FixedExtent() + LineWidth) / Step());
}

std::int32_t TGridAxis::VisibleCount(std::int32_t First) const { return std::min(Capacity(), Count - First); }

std::int32_t TGridAxis::MaxFirst() const { return std::max(Fixed, Count - Capacity()); }

std::int32_t TGridAxis::ClampFirst(std::int32_t First) const { return std::clamp(First, Fixed, MaxFirst()); }

std::int32_t TGridAxis::CellStart(std::int32_t Index, std::int32_t First) const {
  if (Index < Fixed) return Index * Step();
  if (Index < First) return -1;
  return FixedExtent() + (Index - First) * Step();
}

std::int32_t TGridAxis::CellAt(std::int32_t Position, std::int32_t First) const {
  if (Position < 0) return -1;
  const std::int32_t Index = Position < FixedExtent() ? Position / Step() : First + (Position - FixedExtent()) / Step();
  return Index < Count ? Index : -1;
}

std::int32_t TGridAxis::FirstShowing(std::int32_t Index, std::int32_t First) const {
  if (Index < Fixed) return First;
  if (Index < First) return ClampFirst(Index);
  const std::int32_t Last = First + Capacity() - 1;
  if (Index > Last) return ClampFirst(Index - Capacity() + 1);
  return First;
}
