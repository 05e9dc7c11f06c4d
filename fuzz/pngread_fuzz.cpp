// Reads arbitrary bytes as a PNG file: a parameters-only pass and a full
// decode with NativePixelFormat off and on. Whatever the file says, libpng's
// errors come back as Aborting and every allocation passes the limits.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "ioparams.h"
#include "pngfilt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIOParamsVals Params(nullptr);
  for (const int Pass : {0, 1, 2}) {
    TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    TIEBitmap Bitmap;
    Params.NativePixelFormat = Pass == 2;
    ReadPngStream(Stream, Bitmap, Params, Progress, Pass == 0);
  }
  return 0;
}
