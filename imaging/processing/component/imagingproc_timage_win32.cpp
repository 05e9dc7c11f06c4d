// The processing component on the picture of a framework image control.
#include "extctrls.h"
#include "imagingproc.h"

TImage* TImagingProc::AttachedTImage() const { return static_cast<TImage*>(FAttachedTImage); }

void TImagingProc::SetAttachedTImage(TImage* Image) {
  if (Image == nullptr) {
    // Nil lets go of a control only: an attached view stays whole, listener
    // included, as SetAttachedBitmap(nil) keeps it.
    ForgetTImage();
    return;
  }
  DetachListener();
  if (FAttachedImaging != nullptr) RemoveFreeNotification(FAttachedImaging);
  FAttachedImaging = nullptr;
  if (FAttachedTImage != Image) ForgetTImage();
  FAttachedTImage = Image;
  FWrappedPicture = &Image->Picture();
  // A view's or a caller's bitmap must not become the control's.
  if (!OwnsBitmap()) SetOwnedBitmap(std::make_unique<TIEBitmap>());
  FBitmap->WrapTBitmap(FWrappedPicture, true);
  FreeNotification(Image);
}

void TImagingProc::MarkPictureModified() {
  if (FWrappedPicture != nullptr) FWrappedPicture->Modified();
}
