// The benchmarks run with the imaging library composed and started as the
// program starts it, from the layers up to the one Install joins (the I/O
// layer unless a benchmark needs more).
#pragma once

#include "fpu.h"
#include "ieioinstall.h"
#include "ielibrary.h"

template <typename F>
int RunWithImagingLibrary(F&& Measure, void (*Install)() = InstallImagingIO) {
  SetX87ExtendedPrecision();
  Install();
  InitImagingLibrary();
  Measure();
  DoneImagingLibrary();
  return 0;
}
