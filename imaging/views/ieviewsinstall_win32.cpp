#include "ieioinstall.h"
#include "ielibrary.h"
#include "ieviewsinstall.h"
#include "ieviewunit.h"

void InstallImagingViews() {
  InstallImagingIO();
  RegisterImagingLibraryModule(ielmImageView, {"image view", InitImageViewUnit, DoneImageViewUnit});
}
