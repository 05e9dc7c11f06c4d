// Reads arbitrary bytes as a PCX image (parameters only, then in full) and as
// a DCX file (its page count and the page that the first byte picks).
// Whatever the file says, every read stays inside the bytes and every
// allocation passes the limits.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "ioparams.h"
#include "pcxfilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIOParamsVals Params(nullptr);
  const auto Length = static_cast<std::int64_t>(Size);
  for (const bool ParamsOnly : {true, false}) {
    TIEMemStream Stream(Data, Length);
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    TIEBitmap Bitmap;
    ReadPcxStream(Stream, Bitmap, Params, Length, Progress, ParamsOnly);
  }
  TIEMemStream Dcx(Data, Length);
  GetDcxImageCount(Dcx);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Params.SetImageIndex(Size > 0 ? Data[0] % 4 : 0);
  TIEBitmap Page;
  ReadDcxStream(Dcx, Page, Params, Progress, false);
  return 0;
}
