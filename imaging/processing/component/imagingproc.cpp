#include "imagingproc.h"

#include "ieattachableview.h"

TImagingProc::TImagingProc(TComponent* AOwner)
    : TComponent(AOwner), FAutoUndo(AOwner != nullptr), FPreviewFont(NewPreviewFont()) {
  SetOwnedBitmap(std::make_unique<TIEBitmap>());
}

TImagingProc::~TImagingProc() {
  DetachListener();
  // Oldest first, as the lists are cleared everywhere.
  ClearAllUndo();
  ClearAllRedo();
}

// Attachment

void TImagingProc::SetOwnedBitmap(std::unique_ptr<TIEBitmap> Bitmap) {
  FOwnedBitmap = std::move(Bitmap);
  FBitmap = FOwnedBitmap.get();
}

void TImagingProc::DetachListener() {
  if (FAttachedImaging != nullptr) FAttachedImaging->RemoveChangeListener(FListenerHandle);
  FListenerHandle = IENoListener;
}

void TImagingProc::ForgetView() {
  ForgetTImage();
  if (FAttachedImaging != nullptr) RemoveFreeNotification(FAttachedImaging);
  FAttachedImaging = nullptr;
  FListenerHandle = IENoListener;
  // The view's bitmaps are not ours and may be gone: go on with an empty bitmap of our own.
  FWrappedPicture = nullptr;
  SetOwnedBitmap(std::make_unique<TIEBitmap>());
}

void TImagingProc::ForgetTImage() {
  if (FAttachedTImage == nullptr) return;
  RemoveFreeNotification(FAttachedTImage);
  FAttachedTImage = nullptr;
  // The wrapper lets go of the control's picture without freeing it.
  if (FWrappedPicture != nullptr && OwnsBitmap()) FBitmap->ReleasePixels(true);
  FWrappedPicture = nullptr;
}

void TImagingProc::SetAttachedImaging(TIEAttachableView* View) {
  DetachListener();
  if (View == nullptr) {
    ForgetView();
    return;
  }
  if (FAttachedImaging != nullptr && FAttachedImaging != View) RemoveFreeNotification(FAttachedImaging);
  ForgetTImage();
  FAttachedImaging = View;
  FWrappedPicture = View->GetVclBitmap();
  if (TIEBitmap* Displayed = View->GetDisplayedBitmap()) {
    FOwnedBitmap.reset();
    FBitmap = Displayed;
    FWrappedPicture = nullptr;
  } else {
    auto Wrapper = std::make_unique<TIEBitmap>();
    Wrapper->WrapTBitmap(FWrappedPicture, true);
    SetOwnedBitmap(std::move(Wrapper));
  }
  FreeNotification(View);
  FListenerHandle =
      View->AddChangeListener([this](TIEAttachableView* Sender, std::int32_t Kind) { ViewChanged(Sender, Kind); });
}

void TImagingProc::ViewChanged(TIEAttachableView* View, std::int32_t Kind) {
  if (View != FAttachedImaging) return;
  if (Kind == IEViewDestroying) {
    // The view has dropped the registration itself.
    FListenerHandle = IENoListener;
    ForgetView();
    return;
  }
  // Follows the view onto its current layer.
  FWrappedPicture = View->GetVclBitmap();
  if (OwnsBitmap()) {
    FBitmap->WrapTBitmap(FWrappedPicture, true);
  } else {
    FBitmap = View->GetDisplayedBitmap();
    if (FBitmap != nullptr) FWrappedPicture = nullptr;
  }
}

void TImagingProc::SetAttachedBitmap(TIEBitmap* Bitmap) {
  // Nil keeps an attachment whole, listener included: a component that
  // stopped following its view would later work on a layer the view freed.
  if (Bitmap == nullptr && (FAttachedImaging != nullptr || FAttachedTImage != nullptr)) return;
  DetachListener();
  if (FAttachedImaging != nullptr) RemoveFreeNotification(FAttachedImaging);
  FAttachedImaging = nullptr;
  ForgetTImage();
  FWrappedPicture = nullptr;
  FOwnedBitmap.reset();
  FBitmap = Bitmap;
}

void TImagingProc::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FAttachedImaging) {
    DetachListener();
    ForgetView();
  }
  if (Operation == opRemove && AComponent != nullptr && AComponent == FAttachedTImage) ForgetTImage();
}

void TImagingProc::RewrapPicture() {
  if (FWrappedPicture != nullptr && FBitmap != nullptr) FBitmap->WrapTBitmap(FWrappedPicture, false);
}

// Settings

TColor TImagingProc::GetBackground() const {
  return FAttachedImaging != nullptr ? FAttachedImaging->Background() : FBackground;
}

void TImagingProc::SetBackground(TColor Value) {
  if (FAttachedImaging != nullptr) {
    FAttachedImaging->SetBackground(Value);
  } else {
    FBackground = Value;
  }
}

// Completion

void TImagingProc::DoFinishWork() {
  if (OnProgress) OnProgress(this, 100);
  if (OnFinishWork) OnFinishWork(this);
}

void TImagingProc::RefreshTarget() {
  // A framework bitmap has no alpha channel to show it.
  if (FWrappedPicture != nullptr && FBitmap != nullptr) FBitmap->DropAlpha(false, 0);
  if (FAttachedImaging != nullptr) {
    FAttachedImaging->Update();
    FAttachedImaging->NotifyImageChanged();
  } else if (FAttachedTImage != nullptr) {
    MarkPictureModified();
  }
}
