// The start of every harness: the library composed and started as the program
// has it, on the x87 set-up of the program's threads, with limits far below
// the program's. Large declared sizes then meet the limits gate (which is
// fuzzed with the readers) instead of spending a run on their pixels.
#include <cstdint>

#include "fpu.h"
#include "ieioinstall.h"
#include "ielibrary.h"
#include "ielimits.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  SetX87ExtendedPrecision();
  InstallImagingIO();
  InitImagingLibrary();
  // 4 megapixels, 64 MB a pixel block and 16 MB of vector objects.
  SetIELimits({IEDefaultLimits.MaxSide, std::int64_t{1} << 22, std::int64_t{64} << 20, std::int64_t{16} << 20});
  return 0;
}
