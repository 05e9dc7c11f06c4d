#include <gtest/gtest.h>

#include "iedialogplacement.h"
#include "ielibrary.h"
#include "imaging/stoppedlibrary.h"

namespace {

bool PlaceNowhere(HWND) { return false; }

TEST(ImagingLibraryWin32, StartUpClearsTheDialogPlacementHook) {
  TStoppedImagingLibrary Stopped;
  IEDialogPlacementHook = PlaceNowhere;
  InitImagingLibrary();
  EXPECT_EQ(IEDialogPlacementHook, nullptr);
  DoneImagingLibrary();
}

}  // namespace
