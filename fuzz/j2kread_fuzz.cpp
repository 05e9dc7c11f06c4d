// Reads arbitrary bytes as a JP2 file or a JPEG 2000 code stream, for its
// parameters and in full. Whatever the headers declare, the parameter read
// stops after them, the decoder's allocations pass the limits first and every
// failure ends as Aborting.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iej2000.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

void ReadOnce(const std::uint8_t* Data, std::size_t Size, bool ParamsOnly) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadJpeg2000Stream(Stream, Bitmap, Params, Progress, ParamsOnly);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Probe(Data, static_cast<std::int64_t>(Size));
  IsJp2Stream(Probe);
  IsJ2kStream(Probe);
  ReadOnce(Data, Size, true);
  ReadOnce(Data, Size, false);
  return 0;
}
