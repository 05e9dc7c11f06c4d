// The selection of a view lives in the view layer, above this one: a view
// that keeps a selection registers a keeper for its attachable side, through
// which the processing component stores and restores the selection in its
// undo lists.
#pragma once

class TIEAttachableView;
class TStream;

class TIESelectionKeeper {
 public:
  virtual ~TIESelectionKeeper() = default;
  virtual void WriteSelectionState(TStream& Stream) = 0;
  virtual void ReadSelectionState(TStream& Stream) = 0;
};

// One keeper per view; registering again replaces it. GUI thread only.
void RegisterSelectionKeeper(const TIEAttachableView* View, TIESelectionKeeper* Keeper);
void UnregisterSelectionKeeper(const TIEAttachableView* View);
// Nil when the view keeps no selection.
TIESelectionKeeper* FindSelectionKeeper(const TIEAttachableView* View);
