// Reads arbitrary bytes as a GIF: a parameters-only pass, the first image
// with its transparency mask, and a later image chosen by the first byte.
// Whatever the file says, every read stays inside the bytes and every
// allocation passes the limits.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codecprogress.h"
#include "giffilt.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

void ReadOnce(const std::uint8_t* Data, std::size_t Size, std::int32_t Index, bool ParamsOnly, bool Native) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIOParamsVals Params(nullptr);
  Params.SetImageIndex(Index);
  Params.NativePixelFormat = Native;
  TIEBitmap Bitmap;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::unique_ptr<TIEMask> Mask;
  std::int32_t Count = 0;
  ReadGifStream(Stream, Bitmap, Count, Params, Progress, ParamsOnly, Mask, ParamsOnly);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ReadOnce(Data, Size, 0, true, false);
  ReadOnce(Data, Size, 0, false, (Size & 1) != 0);
  if (Size > 0) ReadOnce(Data, Size, 1 + Data[0] % 4, false, false);
  return 0;
}
