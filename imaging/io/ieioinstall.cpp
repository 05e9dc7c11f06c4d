/*
 * Registers the start and finish functions of image I/O, the CCITT trees and WIA as library
 * modules, after the processing layer has installed itself, and hands the DIB export the writer
 * for its log.
 */
#include "ieioinstall.h"

#include "formatregistry.h"
#include "iedibexport.h"
#include "ielibrary.h"
#include "iepresetimages.h"
#include "ieprocessinginstall.h"
#include "iewia.h"
#include "iosettings.h"
#include "tifccitt.h"

// The foundation names the file type of its embedded pictures without the registry.
static_assert(IEPresetImageFileType == ioPNG);

void InstallImagingIO() {
  InstallImagingProcessing();
  RegisterImagingLibraryModule(ielmImageIO, {"image I/O", ImageIOLibraryInit, ImageIOLibraryDone});
  RegisterImagingLibraryModule(ielmCcittTrees, {"CCITT code trees", InitCcittTables, DoneCcittTables});
  RegisterImagingLibraryModule(ielmWia, {"WIA", WiaUnitInit, WiaUnitDone});
  IEDibExportLogWriter = WriteIODebugLog;
}
