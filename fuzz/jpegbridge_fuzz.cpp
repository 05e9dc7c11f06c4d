// Decodes arbitrary bytes through the JPEG bridge's stream source. A damaged
// stream may only raise EIEJpegException (or run out of rows early); it must
// never crash, read outside its data or leak, and the decompressor must stay
// fit for the next image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ielimits.h"
#include "jpegbridge.h"
#include "memorystream.h"

namespace {

void Decode(j_decompress_ptr Info) {
  JpegReadHeader(Info, true);
  // As the JPEG reader does, sizes beyond the limits are not decoded.
  if (!IEPixelCountAllowed(static_cast<std::int32_t>(Info->image_width),
                           static_cast<std::int32_t>(Info->image_height))) {
    return;
  }
  Info->out_color_space = JCS_EXT_BGR;
  JpegStartDecompress(Info);
  const JSAMPARRAY Row = JpegAllocSampleRows(
      Info, JPOOL_IMAGE, static_cast<JDIMENSION>(JpegOutputWidth(Info) * JpegOutputComponents(Info)), 1);
  while (JpegOutputScanline(Info) < JpegOutputHeight(Info)) JpegReadScanlines(Info, Row, 1);
  JpegFinishDecompress(Info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream Stream;
  if (Size > 0) Stream.WriteBuffer(Data, static_cast<std::int32_t>(Size));
  Stream.Seek(0, TSeekOrigin::soBeginning);
  const j_decompress_ptr Info = JpegAllocDecompress();
  TJpegErrorMgr* const Errors = JpegCreateErrorMgr(Info);
  JpegCreateDecompress(Info);
  TJpegScanMonitor Scans;
  JpegLimitDecompression(Info, Scans);
  TIEAbortFlag Aborting = false;
  JpegSetStreamSource(Info, Stream, &Aborting);
  try {
    Decode(Info);
  } catch (const EIEJpegException&) {
    jpeg_abort_decompress(Info);
  }
  JpegFreeStreamSource(Info);
  JpegDestroyDecompress(Info);
  JpegFreeErrorMgr(Errors);
  JpegFreeDecompress(Info);
  return 0;
}
