// The test programs' entry: the same x87 set-up as the program's threads and,
// in the imaging programs, the imaging library composed of the layers under
// test and started as the program starts it. Tests of the start-up itself
// stop it and start it again.
#include <gtest/gtest.h>

#include "fpu.h"
#if defined(STAMPORA_INSTALL_VIEWS) || defined(STAMPORA_INSTALL_IO) || defined(STAMPORA_INSTALL_PROCESSING)
#include "ielibrary.h"
#endif
#if defined(STAMPORA_INSTALL_VIEWS)
#include "ieviewsinstall.h"
#elif defined(STAMPORA_INSTALL_IO)
#include "ieioinstall.h"
#elif defined(STAMPORA_INSTALL_PROCESSING)
#include "ieprocessinginstall.h"
#endif

int main(int argc, char** argv) {
  SetX87ExtendedPrecision();
  testing::InitGoogleTest(&argc, argv);
#if defined(STAMPORA_INSTALL_VIEWS) || defined(STAMPORA_INSTALL_IO) || defined(STAMPORA_INSTALL_PROCESSING)
#if defined(STAMPORA_INSTALL_VIEWS)
  InstallImagingViews();
#elif defined(STAMPORA_INSTALL_IO)
  InstallImagingIO();
#else
  InstallImagingProcessing();
#endif
  InitImagingLibrary();
  const int Result = RUN_ALL_TESTS();
  DoneImagingLibrary();
  return Result;
#else
  return RUN_ALL_TESTS();
#endif
}
