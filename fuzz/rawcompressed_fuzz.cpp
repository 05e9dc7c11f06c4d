// Decodes arbitrary bytes with a compressed camera raw decoder. The first
// four bytes choose the decoder, the sensor's geometry (up to 64 by 64
// visible positions, margins, the sliced raw width 5108) and the Kodak tone
// curve; the rest is the file. Damaged data may only raise the library's
// Exception: every read stays inside the file, every write inside the image,
// and every decode ends.
#include <array>
#include <cstddef>
#include <cstdint>

#include "exceptions.h"
#include "ieraw_compressed.h"
#include "iestreams.h"

namespace {

constexpr std::array<void (*)(TCameraRawContext&), 6> Decoders = {lossless_huffman_load_raw, nikon_compressed_load_raw,
                                                                  kodak_dcr_load_raw,        kodak_dcr_ycc_load_raw,
                                                                  foveon_huffman_load_raw,   kodak_dc120_jpeg_load_raw};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 4) return 0;
  TIEMemStream Stream(Data + 4, static_cast<std::int64_t>(Size - 4));
  TCameraRawContext Context;
  Context.Stream = &Stream;
  Context.File = TIEByteReader(Stream, 0, -1);
  Context.FileSize = Context.File.Size();
  Context.Make = (Data[1] & 1) != 0 ? "KODAK" : "Canon";
  Context.Order = (Data[1] & 2) != 0 ? RawOrderMM : RawOrderII;
  Context.CurveOffset = Data[1] >> 2;
  Context.CurveLength = Data[3] * 32;
  Context.Filters = (Data[0] & 8) != 0 ? 0x94949494 : 0;
  Context.Height = 1 + Data[2] % 64;
  Context.Width = 1 + Data[3] % 64;
  Context.TopMargin = (Data[2] >> 6) & 1;
  Context.LeftMargin = Data[2] >> 7;
  Context.RawHeight = Context.Height + Context.TopMargin + ((Data[0] >> 4) & 3);
  Context.RawWidth = (Data[0] & 64) != 0 ? 5108 : Context.Width + Context.LeftMargin + ((Data[0] >> 7) & 1);
  Context.AllocateImage();
  Context.SeekTo(Context.DataOffset);
  try {
    Decoders[Data[0] % Decoders.size()](Context);
  } catch (const Exception&) {
    // Damaged data: the failure the reader reports.
  }
  return 0;
}
