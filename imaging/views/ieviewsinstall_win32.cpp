/*
 * Installs the I/O layer first, then hands the lower layers the view layer's routines for
 * flattening, PSD layers and the save parameters dialog, and registers three modules with the
 * library. The Init and Done functions are only passed along here, not called.
 */
#include "ieioinstall.h"
#include "ielayersflattener.h"
#include "ielibrary.h"
#include "iepsdviewlayers.h"
#include "iesaveparamsdialog.h"
#include "ietextcontrolunit.h"
#include "ievect.h"
#include "ievectunit.h"
#include "ieviewsinstall.h"
#include "ieviewunit.h"
#include "imagingviewpsdlayers.h"
#include "imagingviewstatekeeper.h"
#include "iopreviews.h"

void InstallImagingViews() {
  InstallImagingIO();
  SetLayersFlattener(FlattenLayersStream);
  SetObjectsFlattener(FlattenObjectsStream);
  SetPsdViewLayers(&ImagingViewPsdLayers);
  SetSaveParamsDialogRunner(RunSaveParamsDialog);
  RegisterImagingLibraryModule(ielmVectorObjects, {"vector objects", InitVectUnit, DoneVectUnit});
  RegisterImagingLibraryModule(ielmImageView, {"image view", InitImageViewUnit, DoneImageViewUnit});
  RegisterImagingLibraryModule(ielmTextControl, {"text control", InitTextControlUnit, DoneTextControlUnit});
}
