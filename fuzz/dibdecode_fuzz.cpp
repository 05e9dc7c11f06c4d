// Decodes arbitrary bytes as a packed DIB, with the pixel rows (or a YUV
// frame) either behind the header or given apart: every header field is
// hostile, and no read may leave the bytes given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "iebitmap.h"
#include "iedibdecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  // The first byte says where the rows given apart start (0: none given apart).
  const std::size_t Split = std::size_t{Data[0]} * 4;
  const std::span<const std::uint8_t> Input(Data + 1, Size - 1);
  TIEBitmap Bitmap;
  if (Split == 0 || Split >= Input.size())
    CopyDIBToIEBitmap(Input, Bitmap);
  else
    CopyDIBToIEBitmap(Input.first(Split), Bitmap, Input.subspan(Split));
  return 0;
}
