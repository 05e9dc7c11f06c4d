// Reads arbitrary bytes as a DICOM file: a parameters-only pass, then a
// decode of the first and of a later frame. Whatever the file says, every
// read stays inside the bytes, and every allocation passes the limits.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iedicom.h"
#include "iestreams.h"
#include "ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const struct {
    bool ParamsOnly;
    std::int32_t Index;
  } Passes[] = {{true, 0}, {false, 0}, {false, 2}};
  for (const auto& Pass : Passes) {
    TIOParamsVals Params(nullptr);
    Params.SetImageIndex(Pass.Index);
    TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    TIEBitmap Bitmap;
    ReadDicomStream(Stream, Params, &Bitmap, Progress, Pass.ParamsOnly);
  }
  return 0;
}
