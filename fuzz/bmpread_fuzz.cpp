// Reads arbitrary bytes as a BMP: a parameters-only pass, full decodes with
// and without the native palette format and the alpha mask, and the same
// bytes as a bare DIB without a file header. Whatever the file says, every
// read stays inside the bytes, no run-length code writes outside the bitmap,
// and every allocation passes the limits.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "bmpfilt.h"
#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

void ReadOnce(const std::uint8_t* Data, std::size_t Size, TIOParamsVals& Params, const TBmpReadOptions& Options) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  TIEBitmap Bitmap;
  std::unique_ptr<TIEMask> Mask;
  ReadBmpStream(Stream, Bitmap, Params, Progress, Mask, Options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIOParamsVals Params(nullptr);
  ReadOnce(Data, Size, Params, {.DataSize = static_cast<std::int64_t>(Size), .ParamsOnly = true, .IgnoreAlpha = true});
  ReadOnce(Data, Size, Params, {});
  Params.NativePixelFormat = true;
  ReadOnce(Data, Size, Params, {.IgnoreAlpha = true});
  ReadOnce(Data, Size, Params, {.NoFileHeader = true});
  return 0;
}
