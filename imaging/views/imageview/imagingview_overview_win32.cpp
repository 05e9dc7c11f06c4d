// The overview: a second view that shows this view's whole image and, as its
// selection, the part of it this view shows; moving that selection scrolls
// this view.
#include "iesaturatingmath.h"
#include "imagingview.h"

namespace {

// Sets a flag for a scope, so that the changes a step makes itself do not
// start it again.
class TReentryGuard {
 public:
  explicit TReentryGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TReentryGuard() { FFlag = false; }
  TReentryGuard(const TReentryGuard&) = delete;
  TReentryGuard& operator=(const TReentryGuard&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

void TImagingView::LinkOverviewView(TImagingView* V) {
  if (FOverviewView != nullptr) {
    FOverviewView->OnSelectionChanging = nullptr;
    FOverviewView->SetExternalBitmap(nullptr);
    RemoveFreeNotification(FOverviewView);
  }
  FOverviewView = V;
  if (V == nullptr) return;
  V->SetEnableAlphaChannel(FEnableAlphaChannel);
  V->SetAutoFit(true);
  V->SetMouseInteract(MouseInteractBit(miSelect));
  V->SetSelectionBase(iesbBitmap);
  V->SetSelectionOptions(SelectionOptionBit(iesoMoveable) | SelectionOptionBit(iesoCanScroll));
  V->SetExternalBitmap(FCurrentBitmap);
  V->OnSelectionChanging = [this](TObject*) { OverviewSelectionChanging(); };
  // Freed first, the overview is forgotten here (Notification).
  FreeNotification(V);
  UpdateOverviewSelection();
}

void TImagingView::UpdateOverviewSelection() {
  if (FOverviewView == nullptr || FUpdatingOverview) return;
  TReentryGuard Guard(FUpdatingOverview);
  Paint();
  const std::int32_t X1 = ClientToBitmapX(FOffsetX), Y1 = ClientToBitmapY(FOffsetY);
  const std::int32_t X2 = ClientToBitmapX(FOffsetX + FExtentX), Y2 = ClientToBitmapY(FOffsetY + FExtentY);
  TImagingView& V = *FOverviewView;
  // A fixed size: the visible area can be moved over the overview, not resized.
  V.FixedSelectionWidth = X2 - X1;
  V.FixedSelectionHeight = Y2 - Y1;
  V.SetSelectionAspectRatio(0);
  V.SelectRectangle(X1, Y1, X2, Y2, 0);
}

void TImagingView::OverviewSelectionChanging() {
  // The selection this view gives the overview scrolls nothing.
  if (FOverviewView == nullptr || FFollowingOverview || FUpdatingOverview) return;
  TReentryGuard Guard(FFollowingOverview);
  // Both axes through the horizontal zoom, as the overview keeps one aspect.
  const long double Zoom = FHorzZoom / 100.0L;
  SetScrollOrigin(RoundLimited(FOverviewView->GetSelectionLeft() * Zoom),
                  RoundLimited(FOverviewView->GetSelectionTop() * Zoom));
}
