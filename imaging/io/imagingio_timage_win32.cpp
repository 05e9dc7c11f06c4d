// The I/O component on the picture of a framework image control.
#include "extctrls.h"
#include "imagingio.h"

TImage* TImagingIO::AttachedTImage() const { return static_cast<TImage*>(FAttachedTImage); }

void TImagingIO::SetAttachedTImage(TImage* Image) {
  if (Image == nullptr) {
    // Nil lets go of a control only: an attached view stays whole, listener
    // included, as BindBitmap(nil) keeps it.
    ForgetTImage();
    return;
  }
  StopWorkers();
  DetachListener();
  if (FAttachedImaging != nullptr) RemoveFreeNotification(FAttachedImaging);
  FAttachedImaging = nullptr;
  if (FAttachedTImage != Image) ForgetTImage();
  FAttachedTImage = Image;
  FWrappedTBitmap = &Image->Picture();
  // A view's or a caller's bitmap must not become the control's.
  if (!OwnsWorkingBitmap()) SetOwnedBitmap(std::make_unique<TIEBitmap>());
  FWorkingBitmap->WrapTBitmap(FWrappedTBitmap, true);
  FreeNotification(Image);
}

void TImagingIO::MarkTBitmapModified() {
  if (FWrappedTBitmap != nullptr) FWrappedTBitmap->Modified();
}
