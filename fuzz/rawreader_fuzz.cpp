// Reads arbitrary bytes as a camera raw file: the parameters alone, the
// embedded preview, and the sensor data decoded and developed at full and at
// half size in both output depths. Whatever the file declares, every read
// stays inside the bytes, every decoder and stage writes inside its image,
// and every allocation passes the limits.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "ieraw.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

void ReadOnce(const std::uint8_t* Data, std::size_t Size, TIOParamsVals& Params, bool ParamsOnly) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  TIEBitmap Bitmap;
  ReadCameraRawStream(Stream, Bitmap, Params, ParamsOnly, Progress);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIOParamsVals Params(nullptr);
  ReadOnce(Data, Size, Params, true);
  ReadOnce(Data, Size, Params, false);
  Params.CameraRawHalfSize = true;
  Params.NativePixelFormat = true;
  Params.CameraRawMatchPreview = true;
  Params.SetLoadRawPreview(true);
  ReadOnce(Data, Size, Params, false);
  return 0;
}
