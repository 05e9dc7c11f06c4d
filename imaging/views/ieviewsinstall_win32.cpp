#include "ieioinstall.h"
#include "ielayersflattener.h"
#include "ielibrary.h"
#include "ieviewsinstall.h"
#include "ieviewunit.h"
#include "imagingviewstatekeeper.h"

void InstallImagingViews() {
  InstallImagingIO();
  SetLayersFlattener(FlattenLayersStream);
  RegisterImagingLibraryModule(ielmImageView, {"image view", InitImageViewUnit, DoneImageViewUnit});
}
