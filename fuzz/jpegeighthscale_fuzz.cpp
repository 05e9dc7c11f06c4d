// Decodes arbitrary bytes as a JPEG file at an eighth of its size, both by the
// eighth-size decoders and by the JPEG library alone: whatever a decoder
// takes, the library must decode to the same bytes, and without a warning of
// the scans unless the file is progressive (the AC scans that the picture
// does not need are not decoded, so damage there goes unseen). Damaged data
// may only be declined; it must never crash or read outside its data.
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

struct TDecode {
  bool Decoded = false;  // every row, without an error
  bool Clean = false;    // and without a warning of the scans
  bool Progressive = false;
};

// Sets a decompressor to an eighth of the size and decodes the image, by the
// eighth-size decoders (that of a progressive image before the library
// starts) or by the library.
TDecode Decode(const std::uint8_t* Data, std::size_t Size, bool Own, std::vector<std::uint8_t>& Pixels) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  jpeg_decompress_struct Info{};
  TJpegErrorMgr Errors{};
  JpegInitErrorMgr(Common(&Info), Errors);
  Errors.Pub.emit_message = CountWarning;
  TDecode Result;
  try {
    JpegCreateDecompress(&Info);
    JpegSetStreamSource(&Info, Stream, nullptr);
    JpegReadHeader(&Info, true);
    if (Info.jpeg_color_space == JCS_YCbCr) Info.out_color_space = JCS_EXT_BGR;
    Info.scale_num = 1;
    Info.scale_denom = 8;
    Result.Progressive = Info.progressive_mode != 0;
    // Images far beyond a thumbnail's source only slow the search down.
    if (static_cast<std::uint64_t>(Info.image_width) * Info.image_height <= (1U << 22)) {
      const TIEAbortFlag Aborting = false;
      if (Own && Result.Progressive) {
        j_decompress_ptr const Started = &Info;
        JpegGuarded(Common(Started), [Started] { jpeg_calc_output_dimensions(Started); });
        TJpegScanBytes Bytes(Info.src->next_input_byte, Info.src->bytes_in_buffer, &Stream);
        Result.Decoded = DecodeProgressiveJpegAtEighthScale(&Info, Bytes, Pixels, Aborting) == jeoDecoded;
        Result.Clean = Result.Decoded;
      } else {
        // The library reads a progressive image's scans as it starts.
        long HeaderWarnings = Errors.Pub.num_warnings;
        JpegStartDecompress(&Info);
        if (!Result.Progressive) HeaderWarnings = Errors.Pub.num_warnings;
        if (Own) {
          TJpegScanBytes Bytes(Info.src->next_input_byte, Info.src->bytes_in_buffer, &Stream);
          Result.Decoded = DecodeJpegAtEighthScale(&Info, Bytes, Pixels, Aborting) == jeoDecoded;
          Result.Clean = Result.Decoded;
        } else {
          const std::size_t RowLength = static_cast<std::size_t>(Info.output_width) * Info.output_components;
          Pixels.resize(RowLength * Info.output_height);
          while (Info.output_scanline < Info.output_height) {
            JSAMPROW Row = Pixels.data() + Info.output_scanline * RowLength;
            JpegReadScanlines(&Info, &Row, 1);
          }
          JpegFinishDecompress(&Info);
          Result.Decoded = true;
          Result.Clean = Errors.Pub.num_warnings == HeaderWarnings;
        }
      }
    }
  } catch (const EIEJpegException&) {
    Result.Clean = false;
  }
  jpeg_destroy_decompress(&Info);
  JpegFreeStreamSource(&Info);
  return Result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::vector<std::uint8_t> Own;
  if (!Decode(Data, Size, true, Own).Decoded) return 0;
  std::vector<std::uint8_t> Library;
  const TDecode ByLibrary = Decode(Data, Size, false, Library);
  if (!ByLibrary.Decoded || Own != Library || (!ByLibrary.Clean && !ByLibrary.Progressive)) __builtin_trap();
  return 0;
}
