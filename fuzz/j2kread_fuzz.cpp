// Reads arbitrary bytes as a JP2 file or a JPEG 2000 code stream, in full or
// for its parameters only. Whatever the headers declare, the decoder's
// allocations pass the limits first and every failure ends as Aborting.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iej2000.h"
#include "iestreams.h"
#include "ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Probe(Data, static_cast<std::int64_t>(Size));
  IsJp2Stream(Probe);
  IsJ2kStream(Probe);
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  // Both reads decode the whole code stream: one of them per input is enough.
  ReadJpeg2000Stream(Stream, Bitmap, Params, Progress, (Size & 1) != 0);
  return 0;
}
