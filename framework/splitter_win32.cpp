/*
 * A bar that resizes the sibling it touches when dragged. MouseDown finds that sibling and records
 * its size, the pointer's position and the size limit; MouseMove works out each new size from
 * those starting values, so rounding or clamping does not add up. MouseUp ends the drag and
 * reports a change. A non-null FNeighbour means that a drag is under way, and the size helpers may
 * be called only then.
 */
#include <algorithm>

#include "extctrls.h"

namespace {

// Alignments other than the four sides match nothing, not even themselves.
bool SameAxis(TAlign A, TAlign B) {
  const auto Horizontal = [](TAlign Side) { return Side == alLeft || Side == alRight; };
  const auto Vertical = [](TAlign Side) { return Side == alTop || Side == alBottom; };
  return (Horizontal(A) && Horizontal(B)) || (Vertical(A) && Vertical(B));
}

}  // namespace

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = csCaptureMouse;
  SetParentColor(true);
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crSizeWE);
}

void TSplitter::BoundsChanged() {
  SetCursor(Horizontal() ? crSizeWE : crSizeNS);
  TGraphicControl::BoundsChanged();
}

void TSplitter::Paint() {
  Canvas().Brush().SetColor(Color());
  Canvas().FillRect(TRect{0, 0, Width(), Height()});
}

TControl* TSplitter::FindNeighbour() const {
  if (Parent() == nullptr) return nullptr;
  const TRect Bar = BoundsRect();
  for (int Index = 0; Index < Parent()->ControlCount(); ++Index) {
    TControl* Sibling = Parent()->Controls(Index);
    // The neighbour has the bar's own alignment and shares an edge exactly: for alLeft, a panel
    // ending at 120 and a bar starting at 120.
    if (Sibling == this || !Sibling->Visible() || Sibling->Align() != Align()) continue;
    const TRect Other = Sibling->BoundsRect();
    const bool Touches =
        (Align() == alLeft && Other.Right == Bar.Left) || (Align() == alRight && Other.Left == Bar.Right) ||
        (Align() == alTop && Other.Bottom == Bar.Top) || (Align() == alBottom && Other.Top == Bar.Bottom);
    if (Touches) return Sibling;
  }
  return nullptr;
}

std::int32_t TSplitter::MaxNeighbourSize() const {
  const TRect Client = Parent()->ClientRect();
  std::int32_t Free = Horizontal() ? Client.Right - Client.Left : Client.Bottom - Client.Top;
  for (int Index = 0; Index < Parent()->ControlCount(); ++Index) {
    const TControl* Sibling = Parent()->Controls(Index);
    // The bar is not skipped, so its own thickness is taken off too. A client width of 400, a bar
    // of 3, another side panel of 100 and an FMinSize of 30 leave 267.
    if (Sibling == FNeighbour || !Sibling->Visible() || !SameAxis(Sibling->Align(), Align())) continue;
    Free -= Horizontal() ? Sibling->Width() : Sibling->Height();
  }
  return Free - FMinSize;
}

std::int32_t TSplitter::NeighbourSize() const { return Horizontal() ? FNeighbour->Width() : FNeighbour->Height(); }

void TSplitter::SetNeighbourSize(std::int32_t Value) {
  if (Horizontal()) {
    FNeighbour->SetWidth(Value);
  } else {
    FNeighbour->SetHeight(Value);
  }
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // This also clears the neighbour when none is found, so that later moves do nothing.
  FNeighbour = FindNeighbour();
  if (FNeighbour == nullptr) return;
  FStartSize = NeighbourSize();
  // The bar moves under the pointer while it drags, so positions are kept
  // in the parent's coordinates.
  FStartPosition = Horizontal() ? Left() + X : Top() + Y;
  FMaxSize = MaxNeighbourSize();
}

void TSplitter::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FNeighbour == nullptr) return;
  // With alLeft, a start size of 120 and the pointer moved 30 to the right, the size becomes 150;
  // with alRight it becomes 90.
  const std::int32_t Moved = (Horizontal() ? Left() + X : Top() + Y) - FStartPosition;
  // The neighbour grows as the bar moves away from it.
  std::int32_t Size = Align() == alLeft || Align() == alTop ? FStartSize + Moved : FStartSize - Moved;
  // Within the parent's room first; the neighbour's own minimum wins when
  // the parent is too small for both.
  Size = std::max(std::min(Size, FMaxSize), FMinSize);
  // An unchanged size is not set again, which spares the parent needless work.
  if (Size != NeighbourSize()) SetNeighbourSize(Size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || FNeighbour == nullptr) return;
  // Compared before FNeighbour is cleared, as NeighbourSize reads through it. A drag that returns
  // to its starting size does not fire OnMoved.
  const bool Changed = NeighbourSize() != FStartSize;
  // Cleared before the event, so the handler finds the drag finished.
  FNeighbour = nullptr;
  if (Changed && OnMoved) OnMoved(this);
}
