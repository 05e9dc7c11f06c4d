// Reads arbitrary bytes as an icon and as a cursor: the image count, a
// parameters-only pass and full reads of the first images with their masks.
// Whatever the directory says, every read stays inside the bytes and every
// allocation passes the limits.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codecprogress.h"
#include "icofilt.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

void ReadOnce(const std::uint8_t* Data, std::size_t Size, bool Cursor, std::int32_t Index, bool ParamsOnly,
              bool IgnoreMask) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIOParamsVals Params(nullptr);
  Params.SetImageIndex(Index);
  TIEBitmap Bitmap;
  std::unique_ptr<TIEMask> Mask;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  if (Cursor) {
    ReadCurStream(Stream, Bitmap, Params, ParamsOnly, Progress, Mask, IgnoreMask);
  } else {
    ReadIcoStream(Stream, Bitmap, Params, ParamsOnly, Progress, Mask, IgnoreMask);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Counted(Data, static_cast<std::int64_t>(Size));
  GetIcoImageCount(Counted);
  for (const bool Cursor : {false, true}) {
    ReadOnce(Data, Size, Cursor, 0, true, true);
    ReadOnce(Data, Size, Cursor, 0, false, false);
    ReadOnce(Data, Size, Cursor, 1, false, (Size & 1) != 0);
  }
  return 0;
}
