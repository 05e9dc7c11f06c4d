// Decodes arbitrary bytes as a JPEG file at an eighth of its size, both by the
// eighth-size decoder and by the JPEG library alone: whatever the decoder
// takes, the library must decode to the same bytes without a warning of the
// scan. Damaged data may only be declined; it must never crash or read
// outside its data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "iestreams.h"
#include "jpegbridge.h"
#include "jpegeighthscale.h"
#include "jpegscanbytes.h"

namespace {

void CountWarning(j_common_ptr Info, int Level) {
  if (Level == -1) ++Info->err->num_warnings;
}

// Starts a decompressor at an eighth of the size and decodes the image, by
// the eighth-size decoder or by the library; answers whether it decoded
// cleanly.
bool Decode(const std::uint8_t* Data, std::size_t Size, bool Own, std::vector<std::uint8_t>& Pixels) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  jpeg_decompress_struct Info{};
  TJpegErrorMgr Errors{};
  JpegInitErrorMgr(Common(&Info), Errors);
  Errors.Pub.emit_message = CountWarning;
  bool Clean = false;
  try {
    JpegCreateDecompress(&Info);
    JpegSetStreamSource(&Info, Stream, nullptr);
    JpegReadHeader(&Info, true);
    if (Info.jpeg_color_space == JCS_YCbCr) Info.out_color_space = JCS_EXT_BGR;
    Info.scale_num = 1;
    Info.scale_denom = 8;
    // Images far beyond a thumbnail's source only slow the search down.
    if (static_cast<std::uint64_t>(Info.image_width) * Info.image_height <= (1U << 22)) {
      JpegStartDecompress(&Info);
      const long HeaderWarnings = Errors.Pub.num_warnings;
      if (Own) {
        TJpegScanBytes Bytes(Info.src->next_input_byte, Info.src->bytes_in_buffer, &Stream);
        const TIEAbortFlag Aborting = false;
        Clean = DecodeJpegAtEighthScale(&Info, Bytes, Pixels, Aborting) == jeoDecoded;
      } else {
        const std::size_t RowLength = static_cast<std::size_t>(Info.output_width) * Info.output_components;
        Pixels.resize(RowLength * Info.output_height);
        while (Info.output_scanline < Info.output_height) {
          JSAMPROW Row = Pixels.data() + Info.output_scanline * RowLength;
          JpegReadScanlines(&Info, &Row, 1);
        }
        JpegFinishDecompress(&Info);
        Clean = Errors.Pub.num_warnings == HeaderWarnings;
      }
    }
  } catch (const EIEJpegException&) {
    Clean = false;
  }
  jpeg_destroy_decompress(&Info);
  JpegFreeStreamSource(&Info);
  return Clean;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::vector<std::uint8_t> Own;
  if (!Decode(Data, Size, true, Own)) return 0;
  std::vector<std::uint8_t> Library;
  if (!Decode(Data, Size, false, Library) || Own != Library) __builtin_trap();
  return 0;
}
