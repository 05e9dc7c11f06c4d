// The thumbnail view's selected index and multi-selection list as program
// calls change them; events fire only while the user's input is handled.
#include <algorithm>

#include "iemview.h"

void TImagingMView::SelectImageInternal(std::int32_t Index) {
  if (Index < 0 || Index >= GetEntryCount()) return;
  // Changes made to the selected image through the companions are kept.
  ReturnSelectedBitmap(true);
  if (FEnableMultiSelect) {
    for (const std::int32_t Listed : FMultiSelectedImages) DoImageDeselect(Listed);
    FMultiSelectedImages.assign(1, Index);
  }
  FSelectedImage = Index;
  NotifyChangeListeners();
  DoImageSelect(Index);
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
