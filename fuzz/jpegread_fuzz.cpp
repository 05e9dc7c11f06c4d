// Reads arbitrary bytes as a JPEG file the way loads do: a parameters-only
// read (markers, IPTC, EXIF, XMP, ICC chunks), then a full decode with
// options taken from the last byte, and the stream length walk. Damaged data
// may only fail (the abort flag); it must never crash, read outside its data
// or leak.
#include <cstddef>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegfilt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  GetJpegStreamLength(Stream);
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress,
                 {.ParamsOnly = true, .ReadMetadataMarkers = true, .DropAppliedIccMarkers = true, .GatherIcc = true});
  if (Aborting) return 0;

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
  ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress,
                 {.ReadMetadataMarkers = true,
                  .InvertCMYK = (Options & 8) != 0,
                  .DropAppliedIccMarkers = true,
                  .GatherIcc = true,
                  .MaxRows = MaxRows,
                  .NativePixelFormat = Params.NativePixelFormat});
  return 0;
}
