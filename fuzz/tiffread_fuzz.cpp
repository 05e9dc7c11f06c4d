// Reads arbitrary bytes as a TIFF: the page count, a parameters-only pass, and
// a full decode of the first page (with its alpha mask) and of it as a
// thumbnail. Whatever the file says, every read stays inside the bytes and
// every allocation passes the limits.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"
#include "tiffilt.h"

namespace {

bool ReadOnce(const std::uint8_t* Data, std::size_t Size, TIOParamsVals& Params, TIEBitmap* Bitmap, bool ParamsOnly,
              bool ThumbnailMode) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::unique_ptr<TIEMask> Mask;
  std::int32_t IfdCount = 0;
  ReadTiffStream(Bitmap, Stream, IfdCount, &Params, Progress, Mask,
                 {.ParamsOnly = ParamsOnly, .ThumbnailMode = ThumbnailMode});
  return !Aborting;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Counted(Data, static_cast<std::int64_t>(Size));
  GetTiffImageCount(Counted);

  TIOParamsVals Params(nullptr);
  ReadOnce(Data, Size, Params, nullptr, true, false);
  TIEBitmap Page;
  Params.NativePixelFormat = (Size & 1) != 0;
  ReadOnce(Data, Size, Params, &Page, false, false);
  TIEBitmap Thumbnail;
  ReadOnce(Data, Size, Params, &Thumbnail, false, true);
  return 0;
}
