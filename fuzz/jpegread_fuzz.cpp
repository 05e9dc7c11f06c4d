// Reads arbitrary bytes as a JPEG file the way loads do: a parameters-only
// read (markers, IPTC, EXIF, XMP, ICC chunks), then a full decode with
// options taken from the last byte, and the stream length walk. Damaged data
// may only fail (the abort flag); it must never crash, read outside its data
// or leak.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegfilt.h"

namespace {

// Full decodes only for images up to this many pixels, so that the fuzzer's
// time goes to the parser rather than to the pixels of huge stored sizes.
constexpr std::int64_t MaxDecodedPixels = std::int64_t{1} << 22;

bool SmallEnoughToDecode(const TIOParamsVals& Params) {
  return IEImageSizeAllowed(Params.OriginalWidth, Params.OriginalHeight, 24, 32) &&
         std::int64_t{Params.OriginalWidth} * Params.OriginalHeight <= MaxDecodedPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  GetJpegStreamLength(Stream);
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress, true, false, true, false, true, true, -1, false);
  if (Aborting || !SmallEnoughToDecode(Params)) return 0;

  const std::uint8_t Options = Size > 0 ? Data[Size - 1] : 0;
  Stream.SetPosition(0);
  Params.ResetForLoad();
  Params.NativePixelFormat = (Options & 1) != 0;
  Params.JpegScale = static_cast<std::uint8_t>((Options >> 1) % 5);
  Params.JpegDCTMethod = static_cast<std::uint8_t>((Options >> 4) % 3);
  Params.SetLoadExifThumbnail((Options & 0x40) != 0);
  Params.Width = 0;
  Params.Height = 0;
  const std::int32_t MaxRows = (Options & 0x80) != 0 ? 3 : -1;
  ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress, false, false, true, (Options & 8) != 0, true, true, MaxRows,
                 Params.NativePixelFormat);
  return 0;
}
