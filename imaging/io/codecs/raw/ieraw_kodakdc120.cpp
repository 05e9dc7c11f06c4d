// The Kodak DC120's JPEG sensor data: a colour JPEG of half the sensor's
// height, stored with every pair of bytes swapped, each of its pixels
// holding two greens and the red and blue of a 2 x 2 sensor block.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "exceptions.h"
#include "ieraw_compressed.h"
#include "ieraw_decoding.h"
#include "jpegbridge.h"

namespace {

constexpr std::size_t Dc120ChunkSize = 4096;
constexpr std::int32_t Dc120Components = 3;
constexpr std::uint16_t GreenScale = 64;
constexpr std::uint16_t RedBlueScale = 32;

// What the source hook reads the data into.
struct TDc120Source {
  TCameraRawContext* Context;
  JOCTET Buffer[Dc120ChunkSize];
};

// Refills the library's input with up to 4096 bytes of the record, each
// pair swapped back; the end of the data reads as an end-of-image marker,
// so the library never waits for more.
boolean kodak_dc120_fill_source(j_decompress_ptr Info) {
  TDc120Source& Source = *static_cast<TDc120Source*>(Info->client_data);
  std::size_t Got = 0;
  bool ReadFailed = false;
  // The stream's exception must not unwind the library's frames.
  try {
    Got = Source.Context->Record.ReadAvailable(Source.Buffer, Dc120ChunkSize);
  } catch (...) {
    ReadFailed = true;
  }
  if (ReadFailed) ERREXIT(Info, JERR_FILE_READ);
  for (std::size_t Index = 0; Index + 1 < Got; Index += 2) std::swap(Source.Buffer[Index], Source.Buffer[Index + 1]);
  if (Got == 0) {
    Source.Buffer[0] = 0xFF;
    Source.Buffer[1] = JPEG_EOI;
    Got = 2;
  }
  Info->src->next_input_byte = Source.Buffer;
  Info->src->bytes_in_buffer = Got;
  return TRUE;
}

// One decompression over the context's record, its library objects released
// on every path.
class TDc120Decompressor {
 public:
  explicit TDc120Decompressor(TCameraRawContext& Context) {
    FSource.Context = &Context;
    JpegInitErrorMgr(Common(&FInfo), FErrors);
  }
  ~TDc120Decompressor() {
    jpeg_destroy_decompress(&FInfo);
    JpegFreeStreamSource(&FInfo);
  }
  TDc120Decompressor(const TDc120Decompressor&) = delete;
  TDc120Decompressor& operator=(const TDc120Decompressor&) = delete;

  j_decompress_ptr Start() {
    JpegCreateDecompress(&FInfo);
    JpegLimitDecompression(&FInfo, FScans);
    JpegSetFillHook(&FInfo, kodak_dc120_fill_source);
    FInfo.client_data = &FSource;
    return &FInfo;
  }

 private:
  jpeg_decompress_struct FInfo{};
  TJpegErrorMgr FErrors{};
  TJpegScanMonitor FScans{};
  TDc120Source FSource{};
};

[[noreturn]] void RaiseIncorrectDimensions() { throw Exception(": incorrect JPEG dimensions"); }

}  // namespace

void kodak_dc120_jpeg_load_raw(TCameraRawContext& Context) {
  TDc120Decompressor Decompressor(Context);
  const j_decompress_ptr Info = Decompressor.Start();
  JpegReadHeader(Info, true);
  const std::int32_t Rows = Context.Height / 2;
  // A picture of another size is refused before the library sets out to decode it.
  if (static_cast<std::int64_t>(Info->image_width) != Context.Width ||
      static_cast<std::int64_t>(Info->image_height) != Rows) {
    RaiseIncorrectDimensions();
  }
  JpegStartDecompress(Info);
  if (JpegOutputWidth(Info) != Context.Width || JpegOutputHeight(Info) != Rows ||
      JpegOutputComponents(Info) != Dc120Components) {
    RaiseIncorrectDimensions();
  }
  const JSAMPARRAY Scanline =
      JpegAllocSampleRows(Info, JPOOL_IMAGE, static_cast<JDIMENSION>(Context.Width * Dc120Components), 1);
  while (JpegOutputScanline(Info) < Rows) {
    const std::int32_t Line = JpegOutputScanline(Info);
    ReportDecodeProgress(Context, Line, Rows);
    if (DecodeAborted(Context)) return;
    if (JpegReadScanlines(Info, Scanline, 1) != 1) break;
    const JSAMPLE* const Pixels = Scanline[0];
    for (std::int32_t Column = 0; Column + 1 < Context.Width; Column += 2) {
      const JSAMPLE* const Left = Pixels + Dc120Components * Column;
      const JSAMPLE* const Right = Left + Dc120Components;
      Context.StoreSample(2 * Line, Column, static_cast<std::uint16_t>(Left[1] * GreenScale));
      Context.StoreSample(2 * Line + 1, Column + 1, static_cast<std::uint16_t>(Right[1] * GreenScale));
      Context.StoreSample(2 * Line, Column + 1, static_cast<std::uint16_t>((Left[0] + Right[0]) * RedBlueScale));
      Context.StoreSample(2 * Line + 1, Column, static_cast<std::uint16_t>((Left[2] + Right[2]) * RedBlueScale));
    }
  }
  JpegFinishDecompress(Info);
}
