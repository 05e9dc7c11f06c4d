/*
 * Checks that starting a stopped imaging library sets the dialog placement hook to null, dropping
 * a function installed before.
 */
#include <gtest/gtest.h>

#include "iedialogplacement.h"
#include "ielibrary.h"
#include "imaging/stoppedlibrary.h"

namespace {

bool DeclinePlacement(HWND) { return false; }

TEST(ImagingLibraryWin32, StartUpClearsTheDialogPlacementHook) {
  TStoppedImagingLibrary Stopped;
  IEDialogPlacementHook = DeclinePlacement;
  InitImagingLibrary();
  EXPECT_EQ(IEDialogPlacementHook, nullptr);
  DoneImagingLibrary();
}

}  // namespace
