/*
 * Places an MDI frame's children by setting their bounds directly, either stepped over one another
 * or in equal bands. Both arrangements take their children from ChildrenToPlace, which sets the
 * order and leaves out the minimized ones.
 */
#include <vector>

#include "forms.h"
#include "zizizarmdiarrange.h"

namespace {

constexpr std::int32_t CascadeStep = 22;
// The row that the platform keeps for minimized children.
constexpr std::int32_t MinimizedRow = 25;

// The children not minimized, from the bottom one up.
std::vector<TCustomForm*> ChildrenToPlace(const TCustomForm& Frame) {
  std::vector<TCustomForm*> Children;
  // Index 0 is the topmost child, so counting down yields the bottom one first.
  for (int Index = Frame.MDIChildCount() - 1; Index >= 0; --Index) {
    TCustomForm* Child = Frame.MDIChildren(Index);
    if (Child->WindowState() != wsMinimized) Children.push_back(Child);
  }
  return Children;
}

}  // namespace

void CascadeChildren(TCustomForm& Frame) {
  const auto Width = static_cast<std::int32_t>(0.8L * Frame.ClientWidth());
  const auto Height = static_cast<std::int32_t>(0.6L * Frame.ClientHeight());
  std::int32_t Offset = 0;
  for (TCustomForm* Child : ChildrenToPlace(Frame)) {
    Child->SetBounds(Offset, Offset, Width, Height);
    Offset += CascadeStep;
  }
}

void TileChildren(TCustomForm& Frame, bool Horizontal) {
  const std::vector<TCustomForm*> Children = ChildrenToPlace(Frame);
  const auto Count = static_cast<std::int32_t>(Children.size());
  // Also keeps the divisions by Count below from dividing by zero.
  if (Count == 0) return;
  std::int32_t Bars = 0;
  for (int Index = 0; Index < Frame.ControlCount(); ++Index) {
    const TControl* Control = Frame.Controls(Index);
    if (Control->Visible() && (Control->Align() == alTop || Control->Align() == alBottom)) Bars += Control->Height();
  }
  std::int32_t Height = Frame.ClientHeight() - Bars;
  // A count below the frame's own means that at least one child is minimized.
  if (Count < Frame.MDIChildCount()) Height -= MinimizedRow;
  const bool OnlyChild = Frame.MDIChildCount() == 1;
  std::int32_t Position = 0;
  if (Horizontal) {
    // Three children in a height of 600 get bands of 200 and are 198 high, at 0, 198 and 396. An
    // only child gets 598 and is 596 high.
    const std::int32_t Band = Height / Count - (OnlyChild ? 2 : 0);
    for (TCustomForm* Child : Children) {
      Child->SetBounds(0, Position, Frame.ClientWidth() - 4, Band - 2);
      Position += Band - 2;
    }
    return;
  }
  const std::int32_t Band = Frame.ClientWidth() / Count - (OnlyChild ? 2 : 0);
  for (TCustomForm* Child : Children) {
    Child->SetBounds(Position, 0, Band - 2, Height - 4);
    Position += Band - 2;
  }
}
