// The thumbnail view's entries and captions: insertion, removal, file names
// and the change record that listeners read.
#include <memory>

#include "iemview.h"
#include "list.h"

// Keeps the list of entries in step with the selection, the image stores and the listeners, and
// sizes the caption bands. Insertions run through PlaceNewEntry and removals through
// RemoveImageEntry; both stop playback, change FEntries under the lock and then report through
// NotifyListChange. Listeners find the kind and index of the change in FChangeKind and
// FChangeIndex while they are being called. The public insertions refresh the view once the lock
// is released. The accessors look entries up through GetEntry, so an index outside the list gives
// a neutral result.
TIEMText::TIEMText(TIEView* Owner, TIEMTextKind Kind)
    : Background(dynamic_cast<TImagingMView*>(Owner) != nullptr ? Owner->Background() : clBtnFace),
      FOwner(Owner),
      FKind(Kind) {
  if (Owner != nullptr) Font.Assign(&Owner->Font());
}

// The text is measured in the caption's own font, so the font must be set before the text. A
// height of 13 raises the upper gap to 15, and the bottom gap to 17 in the iemsACD style. An
// iemtInfo caption leaves both gaps alone.
void TIEMText::AssignText(const std::wstring& Value) {
  if (auto* View = dynamic_cast<TImagingMView*>(FOwner)) {
    TCanvas& Canvas = View->GetCanvas();
    Canvas.Font().Assign(&Font);
    const std::int32_t Height = Canvas.TextHeight(Value);
    // Gaps only grow, so that the cells keep one size whatever their texts.
    if (FKind == iemtTop && View->FUpperGap < Height + 2) {
      View->FUpperGap = Height + 2;
    } else if (FKind == iemtBottom && View->FBottomGap < Height + 2) {
      // The raised bevel under the band takes two more pixels.
      View->FBottomGap = Height + (View->FStyle == iemsACD ? 4 : 2);
    }
  }
  Text = Value;
}

TIEMViewEntry::TIEMViewEntry(TImagingMView& View, TColor ViewBackground)
    : Owner(&View),
      Background(ViewBackground),
      TopText(std::make_unique<TIEMText>(&View, iemtTop)),
      BottomText(std::make_unique<TIEMText>(&View, iemtBottom)),
      InfoText(std::make_unique<TIEMText>(&View, iemtInfo)) {}

void TImagingMView::NotifyChangeListeners() {
  TIEView::NotifyChangeListeners();
  // Reset once the listeners have run, so that a later notification, such as the one from Refresh,
  // does not look like another list change.
  FChangeKind = mvcNone;
}

void TImagingMView::NotifyListChange(TIEMViewChangeKind Kind, std::int32_t Index) {
  FChangeKind = Kind;
  FChangeIndex = Index;
  NotifyChangeListeners();
}

// The list changes and its listeners hear of it under the view's lock: the
// I/O companion's parameters follow the entries through a listener, and a
// load finishing on a worker finds both in step.

std::int32_t TImagingMView::PlaceNewEntry(std::int32_t Index) {
  // Stopping restores the selection by the index it had before playback, so it must come before
  // the entries shift.
  StopPlayback();
  if (Index < 0) CheckListIndex(Index, GetEntryCount());
  auto Entry = std::make_unique<TIEMViewEntry>(*this, Background());
  // An index past the end appends: 9 in a list of 3 returns 3, the position really used.
  if (Index >= GetEntryCount()) {
    FEntries.push_back(std::move(Entry));
    return GetEntryCount() - 1;
  }
  FEntries.insert(FEntries.begin() + Index, std::move(Entry));
  return Index;
}

void TImagingMView::InsertImageEntryAndSelect(std::int32_t Index) {
  {
    TIELockScope Lock(FLock);
    SelectImageInternal(PlaceNewEntry(Index));
    NotifyListChange(mvcInserted, FSelectedImage);
  }
  Refresh(false);
}

void TImagingMView::InsertImageEntry(std::int32_t Index) {
  {
    TIELockScope Lock(FLock);
    PlaceNewEntry(Index);
    NotifyListChange(mvcInserted, Index);
  }
  Refresh(false);
}

std::int32_t TImagingMView::AddImageEntry() {
  const std::int32_t Index = GetEntryCount();
  InsertImageEntryAndSelect(Index);
  return Index;
}

void TImagingMView::DeleteEntry(std::int32_t Index) {
  TIEMViewEntry& Entry = *FEntries[static_cast<std::size_t>(Index)];
  // Both slots are released before the erase, which destroys the entry that holds them.
  if (Entry.StoreSlot) FImageList->RemoveImage(Entry.StoreSlot);
  if (Entry.DisplaySlot) FCacheList->RemoveImage(Entry.DisplaySlot);
  FEntries.erase(FEntries.begin() + Index);
}

bool TImagingMView::RemoveImageEntry(std::int32_t Index) {
  StopPlayback();
  if (Index >= GetEntryCount()) return false;
  CheckListIndex(Index, GetEntryCount());
  // Cancelled while Index still names this entry; after the erase it would name the next one.
  CancelEntryLoad(Index);
  TIELockScope Lock(FLock);
  const std::int32_t Selected = FSelectedImage;
  ClearSelectionInternal();
  DeleteEntry(Index);
  FMultiSelectedImages.clear();
  // The selection stays on the same entry, or on the new last one when the
  // selected last entry went.
  if (Selected >= 0) {
    // The count is already one lower here. With five entries and 3 selected, deleting 1 selects 2,
    // and deleting 3 selects the entry that moved up into 3. With 4 selected, deleting 4 selects
    // 3; deleting a sole selected entry passes -1.
    if (Index == Selected && Index >= GetEntryCount()) {
      SelectImageInternal(GetEntryCount() - 1);
    } else if (Index < Selected) {
      SelectImageInternal(Selected - 1);
    } else {
      SelectImageInternal(Selected);
    }
  }
  NotifyListChange(mvcDeleted, Index);
  return true;
}

void TImagingMView::RemoveImage(std::int32_t Index) {
  if (RemoveImageEntry(Index)) Refresh(false);
}

void TImagingMView::RemoveAllImages() {
  ClearSelectionInternal();
  Refresh(false);
  CancelAllLoads();
  // Going from the last entry down keeps the remaining indexes valid. The stores are recreated
  // only afterwards, because DeleteEntry still returns slots to them.
  for (std::int32_t I = GetEntryCount() - 1; I >= 0; --I) RemoveImageEntry(I);
  FreeFrameLoaders();
  RecreateStores();
  Update();
}

// The list keeps ownership; the pointer is good until that entry is erased.
TIEMViewEntry* TImagingMView::GetEntry(std::int32_t Index) const {
  if (Index < 0 || Index >= GetEntryCount()) return nullptr;
  return FEntries[static_cast<std::size_t>(Index)].get();
}

void TImagingMView::SetEntryFileName(std::int32_t Index, const std::wstring& Name) {
  if (TIEMViewEntry* Entry = GetEntry(Index)) {
    Entry->FileName = Name;
    Entry->ImageID = -1;
  }
}

std::wstring TImagingMView::GetEntryFileName(std::int32_t Index) const {
  const TIEMViewEntry* Entry = GetEntry(Index);
  return Entry != nullptr && Entry->FileName ? *Entry->FileName : std::wstring();
}

void TImagingMView::SetEntryValue(std::int32_t Index, std::int32_t Value) {
  // PlaybackStep takes this as milliseconds and raises values below 10 to 10.
  if (TIEMViewEntry* Entry = GetEntry(Index)) Entry->Duration = Value;
}

std::int32_t TImagingMView::GetEntryRow(std::int32_t Index) const {
  const TIEMViewEntry* Entry = GetEntry(Index);
  return Entry != nullptr ? Entry->Row : 0;
}

std::int32_t TImagingMView::GetEntryColumn(std::int32_t Index) const {
  const TIEMViewEntry* Entry = GetEntry(Index);
  return Entry != nullptr ? Entry->Column : 0;
}

TIEMText* TImagingMView::GetEntryBottomCaption(std::int32_t Index) const {
  const TIEMViewEntry* Entry = GetEntry(Index);
  return Entry != nullptr ? Entry->BottomText.get() : nullptr;
}

TIEMText* TImagingMView::GetEntryInfoCaption(std::int32_t Index) const {
  const TIEMViewEntry* Entry = GetEntry(Index);
  return Entry != nullptr ? Entry->InfoText.get() : nullptr;
}
