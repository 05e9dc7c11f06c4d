// The save-options dialog as the I/O component opens it: the component's own
// hook first, then the dialog over its working bitmap and parameters.
#include "iesaveparamsdialog.h"
#include "imagingio.h"

bool TImagingIO::ShowSaveParamsDialog(TIOParamsPages Pages) {
  if (OnDoPreviews) {
    bool Handled = false;
    OnDoPreviews(this, Handled);
    if (Handled) return true;
  }
  if (!PrepareBitmap(0)) return false;
  // The dialog's previews encode the bitmap as the savers would see it.
  MakeRGBOrBilevel();
  const TIESaveParamsDialogRunner Runner = SaveParamsDialogRunner();
  return Runner != nullptr && Runner(*this, Pages);
}
