// Reads arbitrary bytes as a TGA file: a parameters-only pass and a full
// decode with its alpha mask. Whatever the file says, every read stays inside
// the bytes, every run inside its row, and every allocation passes the limits.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "ietgafil.h"
#include "ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIOParamsVals Params(nullptr);
  for (const bool ParamsOnly : {true, false}) {
    TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    TIEBitmap Bitmap;
    std::unique_ptr<TIEMask> Mask;
    ReadTgaStream(Stream, Bitmap, Params, Progress, ParamsOnly, Mask, false);
  }
  return 0;
}
