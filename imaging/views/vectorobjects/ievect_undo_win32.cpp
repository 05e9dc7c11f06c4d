// Undo snapshots of the vector view's objects: objects streams kept in the
// view's own list, or entries of the processing companion's undo.
#include <string>

#include "exceptions.h"
#include "ievect.h"
#include "imagingproc.h"

void TImagingVect::SaveShapesUndo() {
  if (!ObjAutoUndo) return;
  if (ObjUndoMode == ieumShared)
    GetProcCompanion().SaveUndo(ieuObject);
  else
    StoreShapesUndo();
}

void TImagingVect::StoreShapesUndo() {
  if (ObjUndoLimit <= 0) return;
  auto Snapshot = std::make_unique<TMemoryStream>();
  WriteObjectsStream(*Snapshot);
  const auto Keep = static_cast<std::size_t>(ObjUndoLimit - 1);
  if (FShapesUndo.size() > Keep)
    FShapesUndo.erase(FShapesUndo.begin(),
                      FShapesUndo.begin() + static_cast<std::ptrdiff_t>(FShapesUndo.size() - Keep));
  FShapesUndo.push_back(std::move(Snapshot));
  if (const TIESaveUndoEvent& Event = GetOnSaveUndo()) Event(this, ieuObject);
}

TStream& TImagingVect::ShapesUndo(std::int32_t Index) const {
  if (Index < 0 || Index >= ShapesUndoCount())
    throw EListError("Undo snapshot index out of bounds (" + std::to_string(Index) + ")");
  TStream& Snapshot = *FShapesUndo[static_cast<std::size_t>(Index)];
  Snapshot.SetPosition(0);
  return Snapshot;
}
