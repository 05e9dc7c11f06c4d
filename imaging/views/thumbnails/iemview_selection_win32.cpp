// The thumbnail view's selected index and multi-selection list as program
// calls change them; events fire only while the user's input is handled.
#include <algorithm>

#include "iemview.h"

void TImagingMView::SelectImageInternal(std::int32_t Index) {
  FSelectionChanged = false;
  if (FPlaying || Index < 0 || Index >= GetEntryCount()) return;
  // Changes made to the selected image through the companions are kept.
  ReturnSelectedBitmap(true);
  if (FEnableMultiSelect) {
    const auto Listed = std::find(FMultiSelectedImages.begin(), FMultiSelectedImages.end(), Index);
    if (!FAdditiveSelection) {
      for (const std::int32_t Other : FMultiSelectedImages) DoImageDeselect(Other);
      FMultiSelectedImages.assign(1, Index);
    } else if (Listed == FMultiSelectedImages.end()) {
      FMultiSelectedImages.push_back(Index);
    } else {
      DoImageDeselect(Index);
      FMultiSelectedImages.erase(Listed);
      if (!FKeepSelected) {
        // Toggled off: the list keeps the others, but none is the selected one.
        FSelectedImage = -1;
        return;
      }
      FMultiSelectedImages.push_back(Index);
    }
  }
  FSelectedImage = Index;
  NotifyChangeListeners();
  DoImageSelect(Index);
  FSelectionChanged = true;
}

void TImagingMView::ClearSelectionInternal() {
  if (FSelectedImage >= 0) ReturnSelectedBitmap(true);
  if (FEnableMultiSelect) {
    for (const std::int32_t Listed : FMultiSelectedImages) DoImageDeselect(Listed);
    FMultiSelectedImages.clear();
  } else {
    DoImageDeselect(FSelectedImage);
  }
  FSelectedImage = -1;
}

void TImagingMView::ClearImageSelection() {
  ClearSelectionInternal();
  Refresh(false);
}

void TImagingMView::SelectAllImages() {
  if (!FEnableMultiSelect) return;
  ClearSelectionInternal();
  const bool WasAdditive = FAdditiveSelection;
  FAdditiveSelection = true;
  // Listing all but the last directly spares a notification per entry; adding
  // the last one selects it.
  for (std::int32_t I = 0; I < GetEntryCount() - 1; ++I) FMultiSelectedImages.push_back(I);
  SelectImageInternal(GetEntryCount() - 1);
  FAdditiveSelection = WasAdditive;
  Refresh(false);
}

bool TImagingMView::IsEntrySelected(std::int32_t Index) const {
  return Index == FSelectedImage ||
         std::find(FMultiSelectedImages.begin(), FMultiSelectedImages.end(), Index) != FMultiSelectedImages.end();
}

std::int32_t TImagingMView::GetSelectionListItem(std::int32_t I) const {
  if (I < 0 || I >= GetSelectionListCount()) return -1;
  return FMultiSelectedImages[static_cast<std::size_t>(I)];
}

void TImagingMView::DoImageSelect(std::int32_t Index) {
  if (OnImageSelect && FUserInput) OnImageSelect(this, Index);
}

void TImagingMView::DoImageDeselect(std::int32_t Index) {
  if (OnImageDeselect && FUserInput && (ComponentState() & csDestroying) == 0) OnImageDeselect(this, Index);
}
