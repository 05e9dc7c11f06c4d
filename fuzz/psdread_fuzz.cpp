// Reads arbitrary bytes as a PSD document: the parameters alone, the merged
// image in native and 24-bit formats, and the layers. Whatever the document
// says, every read stays inside the bytes, no layer or run writes outside its
// bitmap, and every allocation passes the limits.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iepsd.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

void ReadOnce(const std::uint8_t* Data, std::size_t Size, TIOParamsVals& Params, bool WithBitmap,
              TIEPsdLayerList* Layers, bool LoadLayers) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  TIEBitmap Bitmap;
  ReadPsdStream(Stream, WithBitmap ? &Bitmap : nullptr, Params, Layers, LoadLayers, Progress);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIOParamsVals Params(nullptr);
  ReadOnce(Data, Size, Params, false, nullptr, false);
  TIEPsdLayerList Layers;
  ReadOnce(Data, Size, Params, true, &Layers, false);
  Layers.clear();
  Params.NativePixelFormat = true;
  ReadOnce(Data, Size, Params, true, &Layers, true);
  return 0;
}
