// The undo and redo lists of the processing component: earlier states of the
// image, each kept in a temporary file that goes when its entry is freed, and
// of an attached view's selection, layers and vector objects, kept as the
// view's own records and streams.
#include <algorithm>

#include "iesystem.h"
#include "ieviewstatekeeper.h"
#include "imagingproc.h"

namespace {

// A layer record starts with its length and the layer's GUID.
constexpr std::int64_t LayerRecordHeadSize = 4 + sizeof(TGUID);

}  // namespace

std::unique_ptr<TImagingProc::TUndoEntry> TImagingProc::CaptureState(TIEUndoSource Source) {
  TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging);
  if (Source == ieuSelection || Source == ieuLayer || Source == ieuFullLayer) {
    // The selection and the layers live in the attached view, which writes their records.
    if (Keeper == nullptr) return nullptr;
    auto Entry = std::make_unique<TUndoEntry>();
    Entry->Source = Source;
    Entry->ViewState = std::make_unique<TMemoryStream>();
    if (Source == ieuSelection) {
      Keeper->WriteSelectionState(*Entry->ViewState);
    } else {
      const std::int32_t Current = Keeper->CurrentLayerIndex();
      for (std::int32_t Index = 0; Index < Keeper->LayerCount(); ++Index)
        Keeper->WriteLayerRecord(Index, *Entry->ViewState, Source == ieuFullLayer && Index == Current);
    }
    return Entry;
  }
  if (Source == ieuObject || Source == ieuObjectsAndLayers) {
    TIEObjectsKeeper* Objects = Keeper != nullptr ? Keeper->ObjectsKeeper() : nullptr;
    if (Objects == nullptr) return nullptr;
    auto Entry = std::make_unique<TUndoEntry>();
    Entry->Source = Source;
    Entry->ViewState = std::make_unique<TMemoryStream>();
    if (Source == ieuObject)
      Objects->WriteObjects(*Entry->ViewState);
    else
      Objects->WriteObjectsAndLayers(*Entry->ViewState);
    return Entry;
  }
  if (Source != ieuImage) return nullptr;
  if (FBitmap->GetWidth() < 2 || FBitmap->GetHeight() < 2) return nullptr;
  auto Entry = std::make_unique<TUndoEntry>();
  Entry->Source = Source;
  Entry->Image = std::make_unique<TIEBitmap>();
  // Always a temporary file, however small the image; memory only when no file can be had.
  Entry->Image->FileThreshold = 0;
  Entry->Image->SetLocation(ieTempFile);
  Entry->Image->Assign(FBitmap);
  Entry->LayerIndex = Keeper != nullptr ? Keeper->CurrentLayerIndex() : -1;
  return Entry;
}

void TImagingProc::PushEntry(TUndoList& List, std::unique_ptr<TUndoEntry> Entry) {
  while (!List.empty() && static_cast<std::int32_t>(List.size()) >= FUndoLimit) List.erase(List.begin());
  List.push_back(std::move(Entry));
}

bool TImagingProc::SaveInto(TUndoList& List, TIEUndoSource Source) {
  std::unique_ptr<TUndoEntry> Entry = CaptureState(Source);
  if (!Entry) return false;
  PushEntry(List, std::move(Entry));
  return true;
}

void TImagingProc::SaveUndo(TIEUndoSource Source) {
  if (FUndoLimit <= 0) return;
  if (Source == ieuImage && !PrepareBitmap(0)) return;
  SaveInto(FUndoList, Source);
  // Also when nothing was stored: the listener hears every request.
  if (OnSaveUndo) OnSaveUndo(this, Source);
}

void TImagingProc::SaveRedo(TIEUndoSource Source) {
  if (FUndoLimit <= 0) return;
  if (Source == ieuImage && !PrepareBitmap(0)) return;
  SaveInto(FRedoList, Source);
}

void TImagingProc::SaveUndoCaptioned(const std::wstring& Caption, TIEUndoSource Source) {
  if (!PrepareBitmap(0) || FBitmap->GetWidth() < 2 || FBitmap->GetHeight() < 2) return;
  // A new entry is made while the newest one still exists, so the two never share an address.
  const TUndoEntry* NewestBefore = FUndoList.empty() ? nullptr : FUndoList.back().get();
  SaveUndo(Source);
  if (!FUndoList.empty() && FUndoList.back().get() != NewestBefore) FUndoList.back()->Caption = Caption;
}

void TImagingProc::RestoreLayers(TIEViewStateKeeper& Keeper, TStream& Records) {
  const std::int64_t End = Records.Size();
  Records.SetPosition(0);
  while (End - Records.Position() >= LayerRecordHeadSize) {
    const std::int64_t Start = Records.Position();
    std::int32_t Length = 0;
    TGUID Guid{};
    Records.ReadBuffer(&Length, sizeof(Length));
    Records.ReadBuffer(&Guid, sizeof(Guid));
    // A length that could not hold its own head would never move on.
    if (Length < LayerRecordHeadSize) break;
    for (std::int32_t Index = 0; Index < Keeper.LayerCount(); ++Index) {
      if (!SameGUID(Keeper.LayerGuid(Index), Guid)) continue;
      Records.SetPosition(Start);
      Keeper.ReadLayerRecord(Index, Records);
      break;
    }
    Records.SetPosition(Start + Length);
  }
  Keeper.LayersRestored();
}

void TImagingProc::RestoreFrom(const TUndoEntry& Entry) {
  TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging);
  if (Entry.Source == ieuImage && Entry.Image) {
    // The image goes back to the layer it came from, or the last one left;
    // the bitmap keeps its own storage kind.
    TIEBitmap* Target = FBitmap;
    if (Keeper != nullptr && Entry.LayerIndex >= 0 && Keeper->LayerCount() > 0)
      Target = &Keeper->LayerBitmap(std::min(Entry.LayerIndex, Keeper->LayerCount() - 1));
    Target->Assign(Entry.Image.get());
    RefreshTarget();
    return;
  }
  if (Keeper == nullptr || !Entry.ViewState) return;
  if (Entry.Source == ieuSelection) {
    Entry.ViewState->SetPosition(0);
    Keeper->ReadSelectionState(*Entry.ViewState);
  } else if (Entry.Source == ieuLayer || Entry.Source == ieuFullLayer) {
    RestoreLayers(*Keeper, *Entry.ViewState);
  } else if (TIEObjectsKeeper* Objects = Keeper->ObjectsKeeper(); Objects != nullptr) {
    Entry.ViewState->SetPosition(0);
    if (Entry.Source == ieuObject)
      Objects->ReadObjects(*Entry.ViewState);
    else if (Entry.Source == ieuObjectsAndLayers)
      Objects->ReadObjectsAndLayers(*Entry.ViewState);
  }
}

void TImagingProc::Undo(bool SaveRedo) { UndoAt(0, SaveRedo); }

void TImagingProc::UndoAt(std::int32_t Position, bool SaveRedo) {
  if (!PrepareBitmap(0) || Position < 0 || Position >= UndoCount()) return;
  const TUndoEntry& Entry = *FUndoList[static_cast<std::size_t>(UndoCount() - 1 - Position)];
  if (SaveRedo) this->SaveRedo(Entry.Source);
  RestoreFrom(Entry);
}

void TImagingProc::Redo() { RedoAt(0); }

void TImagingProc::RedoAt(std::int32_t Position) {
  if (!PrepareBitmap(0) || Position < 0 || Position >= RedoCount()) return;
  RestoreFrom(*FRedoList[static_cast<std::size_t>(RedoCount() - 1 - Position)]);
}

void TImagingProc::RemoveAt(TUndoList& List, std::int32_t Position) {
  const auto Count = static_cast<std::int32_t>(List.size());
  if (Position < 0 || Position >= Count) return;
  List.erase(List.begin() + (Count - 1 - Position));
}

void TImagingProc::ClearUndoAt(std::int32_t Position) { RemoveAt(FUndoList, Position); }

void TImagingProc::ClearLastRedo() { RemoveAt(FRedoList, 0); }

void TImagingProc::ClearAllUndo() {
  for (auto& Entry : FUndoList) Entry.reset();
  FUndoList.clear();
}

void TImagingProc::ClearAllRedo() {
  for (auto& Entry : FRedoList) Entry.reset();
  FRedoList.clear();
}

const TImagingProc::TUndoEntry* TImagingProc::EntryFromOldest(const TUndoList& List, std::int32_t Index) {
  if (Index < 0 || Index >= static_cast<std::int32_t>(List.size())) return nullptr;
  return List[static_cast<std::size_t>(Index)].get();
}

TIEUndoSource TImagingProc::GetUndoSource(std::int32_t Index) const {
  const TUndoEntry* Entry = EntryFromOldest(FUndoList, Index);
  return Entry != nullptr ? Entry->Source : ieuUnknown;
}

std::wstring TImagingProc::GetUndoCaption(std::int32_t Index) const {
  const TUndoEntry* Entry = EntryFromOldest(FUndoList, Index);
  return Entry != nullptr ? Entry->Caption : std::wstring();
}

TIEBitmap* TImagingProc::GetUndoImage(std::int32_t Index) const {
  const TUndoEntry* Entry = EntryFromOldest(FUndoList, Index);
  return Entry != nullptr ? Entry->Image.get() : nullptr;
}
