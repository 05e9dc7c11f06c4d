// The undo and redo lists of the processing component: earlier states of the
// image, each kept in a temporary file that goes when its entry is freed, and
// of an attached view's selection, kept as the view's selection record.
#include "ieselectionkeeper.h"
#include "imagingproc.h"

std::unique_ptr<TImagingProc::TUndoEntry> TImagingProc::CaptureState(TIEUndoSource Source) {
  if (Source == ieuSelection) {
    // The selection lives in the attached view, which writes its record.
    TIESelectionKeeper* Keeper = FindSelectionKeeper(FAttachedImaging);
    if (Keeper == nullptr) return nullptr;
    auto Entry = std::make_unique<TUndoEntry>();
    Entry->Source = Source;
    Entry->Selection = std::make_unique<TMemoryStream>();
    Keeper->WriteSelectionState(*Entry->Selection);
    return Entry;
  }
  // Layers and vector objects are kept by the views that hold them: here
  // only the image is.
  if (Source != ieuImage) return nullptr;
  if (FBitmap->GetWidth() < 2 || FBitmap->GetHeight() < 2) return nullptr;
  auto Entry = std::make_unique<TUndoEntry>();
  Entry->Source = Source;
  Entry->Image = std::make_unique<TIEBitmap>();
  // Always a temporary file, however small the image; memory only when no file can be had.
  Entry->Image->FileThreshold = 0;
  Entry->Image->SetLocation(ieTempFile);
  Entry->Image->Assign(FBitmap);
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

void TImagingProc::RestoreFrom(const TUndoEntry& Entry) {
  if (Entry.Source == ieuSelection && Entry.Selection) {
    TIESelectionKeeper* Keeper = FindSelectionKeeper(FAttachedImaging);
    if (Keeper == nullptr) return;
    Entry.Selection->SetPosition(0);
    Keeper->ReadSelectionState(*Entry.Selection);
    return;
  }
  if (Entry.Source != ieuImage || !Entry.Image) return;
  // The bitmap keeps its own storage kind; only the image comes back.
  FBitmap->Assign(Entry.Image.get());
  RefreshTarget();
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
