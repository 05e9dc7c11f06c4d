// The thumbnail view's selection by the user: clicks, Ctrl and Shift clicks,
// ranges and regions dragged over the cells, panning by dragging, and the
// navigation keys. The selection events fire only while these handlers run.
#include <windows.h>

#include <algorithm>

#include "iemview.h"

namespace {

// Gives a variable a value until the scope ends, then its old one back.
template <typename T>
class TTemporaryValue {
 public:
  // The old value is copied before the new one is written, so nested holders of one variable
  // unwind in reverse order and each puts back what it found.
  TTemporaryValue(T& Variable, T Value) : FVariable(Variable), FSaved(Variable) { FVariable = Value; }
  ~TTemporaryValue() { FVariable = FSaved; }
  TTemporaryValue(const TTemporaryValue&) = delete;
  TTemporaryValue& operator=(const TTemporaryValue&) = delete;

 private:
  T& FVariable;
  T FSaved;
};

bool Holds(TShiftState Shift, TShiftStateFlag Flag) { return (Shift & ShiftBit(Flag)) != 0; }

// The eight codes from VK_PRIOR to VK_DOWN are consecutive. KeyDown relies on that, since it uses
// the distance from the first one as a table index.
constexpr std::int32_t FirstNavigationKey = VK_PRIOR;
constexpr std::int32_t LastNavigationKey = VK_DOWN;

}  // namespace

// Returns true when the message is dealt with here, passing it to TIEView::Dispatch included, and
// false when the caller still has to handle it.
bool TImagingMView::DispatchInputMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selection frame is drawn thinner without the focus.
      TIEView::Dispatch(Message);
      Invalidate();
      return true;
    case WM_LBUTTONDBLCLK:
      // Set before the message goes on, so that the press it leads to finds the flag in PressAt,
      // which clears it.
      FDoubleClicked = true;
      TIEView::Dispatch(Message);
      return true;
    case CM_WANTSPECIALKEY: {
      const auto Key = static_cast<std::int32_t>(Message.WParam);
      // A result of 1 claims the key for the view; otherwise a form would use the arrow keys to
      // move the focus between controls.
      Message.Result = Key >= FirstNavigationKey && Key <= LastNavigationKey ? 1 : 0;
      return true;
    }
    default: return false;
  }
}

// An index outside the entries is ignored, so the key moves may pass -1 or the entry count.
// Reselecting the current entry does nothing unless the selection is additive.
void TImagingMView::SelectEntry(std::int32_t Index) {
  if (FPlaying || (Index == FSelectedImage && !FAdditiveSelection) || Index < 0 || Index >= GetEntryCount()) return;
  SelectImageInternal(Index);
  Refresh(false);
}

// Adds what lies between the selected entry and Index but neither end: the start is selected
// already and SelectAtPos selects Index afterwards. From is read once, before the loops select
// anything. Entries already listed are skipped.
void TImagingMView::AddRangeTo(std::int32_t Index) {
  const std::int32_t From = FSelectedImage;
  const auto Unlisted = [this](std::int32_t I) {
    return std::find(FMultiSelectedImages.begin(), FMultiSelectedImages.end(), I) == FMultiSelectedImages.end();
  };
  if ((FMultiSelectionOptions & MultiSelectionOptionBit(iemoRegion)) != 0) {
    // The region is the rectangle with the two cells as opposite corners. From row 1, column 3 to
    // row 2, column 1 it spans rows 1 to 2 and columns 1 to 3, so four cells lie besides the
    // corners. With nothing selected it starts at row 0, column 0.
    const std::int32_t FromRow = From >= 0 ? GetEntryRow(From) : 0;
    const std::int32_t FromColumn = From >= 0 ? GetEntryColumn(From) : 0;
    const std::int32_t ToRow = GetEntryRow(Index), ToColumn = GetEntryColumn(Index);
    for (std::int32_t Row = std::min(FromRow, ToRow); Row <= std::max(FromRow, ToRow); ++Row) {
      for (std::int32_t Column = std::min(FromColumn, ToColumn); Column <= std::max(FromColumn, ToColumn); ++Column) {
        const std::int32_t Cell = EntryAtGridCell(Row, Column);
        if (Cell != FSelectedImage && Cell != Index && Unlisted(Cell)) SelectImageInternal(Cell);
      }
    }
  } else if (From < Index) {
    // From 2 to 6 this adds 3, 4 and 5. With nothing selected From is -1, so the entries from 0 up
    // to Index are added.
    for (std::int32_t I = From + 1; I < Index; ++I) {
      if (Unlisted(I)) SelectImageInternal(I);
    }
  } else {
    for (std::int32_t I = From - 1; I > Index; --I) {
      if (Unlisted(I)) SelectImageInternal(I);
    }
  }
}

void TImagingMView::SelectAtPos(std::int32_t X, std::int32_t Y, TShiftState Shift) {
  const TTemporaryValue<bool> Additive(FAdditiveSelection,
                                       FAdditiveSelection || Holds(Shift, ssCtrl) || Holds(Shift, ssShift));
  const std::int32_t Index = EntryAtPoint(X, Y);
  if (Index < 0) return;
  if (FEnableMultiSelect && Holds(Shift, ssShift) && (Index != FSelectedImage || FAdditiveSelection)) {
    AddRangeTo(Index);
  }
  // Selected after the range, so that the cell under the pointer ends up as the selected image.
  SelectImageInternal(Index);
  if (FVisibleSelection) Refresh(false);
  NotifyChangeListeners();
}

// Rebuilds the selection instead of extending it: the start is selected alone, then a simulated
// Shift click adds the rest. With start 3, a call at cell 7 gives 3 to 7 and a later one at cell 5
// gives 3 to 5. A negative start counts as entry 0.
void TImagingMView::SelectRangeAt(std::int32_t From, std::int32_t X, std::int32_t Y) {
  const TTemporaryValue<bool> Keep(FKeepSelected, true);
  {
    const TTemporaryValue<bool> Replacing(FAdditiveSelection, false);
    ClearSelectionInternal();
    SelectImageInternal(From >= 0 ? From : 0);
  }
  SelectAtPos(X, Y, ShiftBit(ssShift));
  FRangeMade = true;
}

// Measured from the press and not from the last move, so steps do not add up and a repeated call
// gives the same origin. Pressed at X 50 with origin 100, a pointer now at 30 gives 120: the cells
// follow the pointer.
void TImagingMView::PanFromPress(std::int32_t X, std::int32_t Y) {
  SetScrollOrigin(FPressOrigin.X + FPressPoint.X - X, FPressOrigin.Y + FPressPoint.Y - Y);
}

void TImagingMView::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TIEView::MouseDown(Button, Shift, X, Y);
  // Raised after the inherited handler has run, so FUserInput covers just the work of PressAt.
  const TTemporaryValue<bool> UserInput(FUserInput, true);
  PressAt(Button, Shift, X, Y);
}

void TImagingMView::PressAt(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  // The second press of a double click neither selects nor drags.
  if (FDoubleClicked) {
    // FPressed is still false from the first click's release, so the moves and the release that
    // follow are ignored too.
    FDoubleClicked = false;
    return;
  }
  if (CanFocus()) SetFocus();
  // The press is recorded before the return below, because dragging, panning and selecting at the
  // release need it even when the press itself selects nothing.
  FPressPoint = {X, Y};
  FPressOrigin = {FOriginX, FOriginY};
  FPressIndex = EntryAtPoint(X, Y);
  FDragIndex = FPressIndex;
  FRangeMade = false;
  FSelectionChanged = false;
  FPressed = true;
  if ((FMultiSelectionOptions & MultiSelectionOptionBit(iemoSelectOnMouseUp)) != 0 || Button != mbLeft ||
      (FMouseInteract & MViewMouseBit(mmiSelect)) == 0) {
    return;
  }
  if (Holds(Shift, ssShift) && FEnableMultiSelect) {
    // The anchor is left where it was, so successive Shift clicks span from the same entry.
    SelectRangeAt(FAnchorIndex, X, Y);
  } else if (IsEntrySelected(FPressIndex)) {
    // The selection is settled at the release, so that a group can be dragged.
    FAnchorIndex = FPressIndex;
  } else {
    FAnchorIndex = FPressIndex;
    SelectAtPos(X, Y, Shift);
  }
}

void TImagingMView::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TIEView::MouseMove(Shift, X, Y);
  if (!FPressed) return;
  const TTemporaryValue<bool> UserInput(FUserInput, true);
  DragTo(X, Y);
}

void TImagingMView::DragTo(std::int32_t X, std::int32_t Y) {
  if ((FMouseInteract & MViewMouseBit(mmiSelect)) != 0 && FEnableMultiSelect) {
    const std::int32_t Index = EntryAtPoint(X, Y);
    // FDragIndex starts as the pressed cell, so small movements inside it make no range. Coming
    // back to it from another cell does, and shrinks the range to that cell.
    if (Index >= 0 && Index != FDragIndex) {
      FDragIndex = Index;
      SelectRangeAt(FPressIndex, X, Y);
    }
  }
  if ((FMouseInteract & MViewMouseBit(mmiScroll)) != 0 && (X != FPressPoint.X || Y != FPressPoint.Y)) {
    PanFromPress(X, Y);
    ViewChange(0);
  }
}

void TImagingMView::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TIEView::MouseUp(Button, Shift, X, Y);
  const TTemporaryValue<bool> UserInput(FUserInput, true);
  ReleaseAt(Button, Shift, X, Y);
}

void TImagingMView::ReleaseAt(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  const bool WasPressed = FPressed;
  // Cleared before the tests, so that a release that is otherwise ignored still ends the drag.
  FPressed = false;
  if (!WasPressed || FPlaying || Button != mbLeft) return;
  const bool Selects = (FMouseInteract & MViewMouseBit(mmiSelect)) != 0;
  // When selecting at the release, a range made by dragging must not be replaced by a plain click.
  // Otherwise the click is applied here if the selection has not changed since the press, as after
  // pressing an already selected cell.
  if ((FMultiSelectionOptions & MultiSelectionOptionBit(iemoSelectOnMouseUp)) != 0) {
    if (!FRangeMade && Selects) SelectAtPos(X, Y, Shift);
  } else if (!FSelectionChanged && Selects) {
    SelectAtPos(X, Y, Shift);
  }
  if ((FMouseInteract & MViewMouseBit(mmiScroll)) != 0) PanFromPress(X, Y);
}

void TImagingMView::KeyDown(WORD& Key, TShiftState Shift) {
  TIEView::KeyDown(Key, Shift);
  const TTemporaryValue<bool> UserInput(FUserInput, true);
  if (FPlaying || (FKeyInteract & MViewKeyBit(mkiMoveSelected)) == 0) return;
  // Tested after the inherited handler, which takes Key by reference: a key it sets to zero falls
  // below the range and moves nothing. The test also keeps the table index below within bounds.
  if (Key < FirstNavigationKey || Key > LastNavigationKey) return;
  // Every cell the selection passes with Ctrl or Shift held joins the list.
  const bool Adds = FEnableMultiSelect && (Holds(Shift, ssCtrl) || Holds(Shift, ssShift));
  const TTemporaryValue<bool> Additive(FAdditiveSelection, FAdditiveSelection || Adds);
  const TTemporaryValue<bool> Keep(FKeepSelected, FKeepSelected || Adds);
  // The keys from page up to down, in key-code order.
  constexpr TSelectionMove Moves[] = {smPageUp, smPageDown, smEnd, smHome, smLeft, smUp, smRight, smDown};
  // VK_LEFT is 37 and VK_PRIOR is 33, so the left arrow picks element 4, smLeft.
  MoveSelectionByKey(Moves[Key - FirstNavigationKey]);
  ViewChange(0);
  Refresh(false);
}

// Works in two steps: the move picks the new entry, then the view scrolls if that entry is not
// wholly visible. Reveal carries from the first step which edge to bring it in from.
void TImagingMView::MoveSelectionByKey(TSelectionMove Move) {
  const std::int32_t Count = GetEntryCount();
  if (Count == 0) return;
  // The row length the grid cells are counted with.
  const std::int32_t Columns = EntryAtGridCell(1, 0);
  // Counts whole rows. A client height of 500 with a border of 10 and thumbnails 100 high gives
  // 490 / 110 = 4 rows, or 20 entries with 5 columns.
  const std::int32_t PerPage = Columns * ((ClientHeight() - FVertBorder) / (FVertBorder + FThumbHeight));
  const std::int32_t Selected = FSelectedImage;
  const bool HasSelection = Selected >= 0;
  // Where the newly selected cell ends up when it is not wholly in view.
  enum TReveal : std::uint8_t { Before, After, Above, Below, Origin };
  TReveal Reveal = Before;
  switch (Move) {
    case smLeft:
      if (!HasSelection) return;
      SelectEntry(Selected - 1);
      break;
    case smRight:
      SelectEntry(Selected + 1);
      Reveal = After;
      break;
    case smUp:
      if (!HasSelection) return;
      if (FGridWidth == 0) {
        SelectEntry(Selected - 1);
      } else if (Selected - Columns >= 0) {
        SelectEntry(Selected - Columns);
      }
      Reveal = Above;
      break;
    case smDown:
      if (FGridWidth == 0) {
        SelectEntry(Selected + 1);
      } else if (Selected + Columns < Count) {
        SelectEntry(Selected + Columns);
      }
      Reveal = Below;
      break;
    case smHome:
      SelectEntry(0);
      Reveal = Origin;
      break;
    case smEnd:
      SelectEntry(Count - 1);
      Reveal = Below;
      break;
    case smPageDown:
      // Paging is clamped to the end instead: from entry 45 of 50 with 20 per page it selects 49.
      SelectEntry(std::min(Selected + PerPage, Count - 1));
      Reveal = Below;
      break;
    case smPageUp:
      if (!HasSelection) return;
      SelectEntry(std::max(Selected - PerPage, 0));
      Reveal = Above;
      break;
  }
  // Read again because the move may have changed it. If the move was refused, the old entry is
  // still brought back into view.
  const TIEMViewEntry* Entry = GetEntry(FSelectedImage);
  const auto WhollyVisible = [this] { return GetThumbnailVisibility(FSelectedImage) == 2; };
  if (Entry == nullptr || WhollyVisible()) return;
  // Left and Top put the cell one border from the near edges, Right and Bottom one border from the
  // far ones. A cell at 620, 100 high with a border of 10 in a client of 500, gives Bottom 230 and
  // is shown from 390 to 490.
  const std::int32_t Left = Entry->CellX - FHorizBorder, Top = Entry->CellY - FVertBorder;
  const std::int32_t Right = Entry->CellX + FThumbWidth + FHorizBorder - ClientWidth();
  const std::int32_t Bottom = Entry->CellY + FThumbHeight + FVertBorder - ClientHeight();
  switch (Reveal) {
    case Before: SetScrollOrigin(Left, Top); break;
    case After: SetScrollOrigin(Right, Bottom); break;
    case Above:
      // The vertical scroll comes first and visibility is tested again, so the horizontal position
      // is kept when that was enough.
      SetScrollOriginY(Top);
      if (!WhollyVisible()) SetScrollOriginX(Left);
      break;
    case Below:
      SetScrollOriginY(Bottom);
      if (!WhollyVisible()) SetScrollOriginX(Right);
      break;
    case Origin: SetScrollOrigin(0, 0); break;
  }
}
