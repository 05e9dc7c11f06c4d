// The benchmarks run with the imaging library composed and started as the
// program starts it.
#pragma once

#include "fpu.h"
#include "ieioinstall.h"
#include "ielibrary.h"

template <typename F>
int RunWithImagingLibrary(F&& Measure) {
  SetX87ExtendedPrecision();
  InstallImagingIO();
  InitImagingLibrary();
  Measure();
  DoneImagingLibrary();
  return 0;
}
