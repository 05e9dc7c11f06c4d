#include "ieioinstall.h"

#include "iedibexport.h"
#include "ielibrary.h"
#include "ieprocessinginstall.h"
#include "iewia.h"
#include "iosettings.h"

void InstallImagingIO() {
  InstallImagingProcessing();
  RegisterImagingLibraryModule(ielmImageIO, {"image I/O", ImageIOLibraryInit, ImageIOLibraryDone});
  RegisterImagingLibraryModule(ielmWia, {"WIA", WiaUnitInit, WiaUnitDone});
  IEDibExportLogWriter = WriteIODebugLog;
}
