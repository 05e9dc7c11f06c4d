// Reads arbitrary bytes as a PNM (with and without the native 16-bit format)
// and as a WBMP, parameters only and in full. Whatever the header says,
// every read stays inside the bytes and every allocation passes the limits.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "ioparams.h"
#include "pxmfilt.h"
#include "wbmpfilt.h"

namespace {

void ReadOnce(const std::uint8_t* Data, std::size_t Size, bool Wbmp, bool ParamsOnly, bool Native) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIOParamsVals Params(nullptr);
  Params.NativePixelFormat = Native;
  TIEBitmap Bitmap;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  if (Wbmp) {
    ReadWbmpStream(Stream, Bitmap, Params, Progress, ParamsOnly);
  } else {
    ReadPxmStream(Stream, Bitmap, Params, Progress, ParamsOnly);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Probe(Data, static_cast<std::int64_t>(Size));
  IsPxmStream(Probe);
  ReadOnce(Data, Size, false, true, false);
  ReadOnce(Data, Size, false, false, (Size & 1) != 0);
  ReadOnce(Data, Size, true, true, false);
  ReadOnce(Data, Size, true, false, false);
  return 0;
}
