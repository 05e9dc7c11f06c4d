// The test programs' entry: the same x87 set-up as the program's threads and,
// in the imaging programs, the imaging library started as the program starts
// it. Tests of the start-up itself stop it and start it again.
#include <gtest/gtest.h>

#include "fpu.h"
#ifdef STAMPORA_IMAGING_LIBRARY
#include "ielibrary.h"
#endif

int main(int argc, char** argv) {
  SetX87ExtendedPrecision();
  testing::InitGoogleTest(&argc, argv);
#ifdef STAMPORA_IMAGING_LIBRARY
  InitImagingLibrary();
  const int Result = RUN_ALL_TESTS();
  DoneImagingLibrary();
  return Result;
#else
  return RUN_ALL_TESTS();
#endif
}
