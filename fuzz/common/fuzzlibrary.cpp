// The start of every harness: the library composed and started as the program
// has it, on the x87 set-up of the program's threads.
#include <cstdint>

#include "fpu.h"
#include "ieioinstall.h"
#include "ielibrary.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  SetX87ExtendedPrecision();
  InstallImagingIO();
  InitImagingLibrary();
  return 0;
}
