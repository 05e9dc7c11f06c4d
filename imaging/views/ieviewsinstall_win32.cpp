#include "ieioinstall.h"
#include "ielayersflattener.h"
#include "ielibrary.h"
#include "iepsdviewlayers.h"
#include "ietextcontrolunit.h"
#include "ieviewsinstall.h"
#include "ieviewunit.h"
#include "imagingviewpsdlayers.h"
#include "imagingviewstatekeeper.h"

void InstallImagingViews() {
  InstallImagingIO();
  SetLayersFlattener(FlattenLayersStream);
  SetPsdViewLayers(&ImagingViewPsdLayers);
  RegisterImagingLibraryModule(ielmImageView, {"image view", InitImageViewUnit, DoneImageViewUnit});
  RegisterImagingLibraryModule(ielmTextControl, {"text control", InitTextControlUnit, DoneTextControlUnit});
}
