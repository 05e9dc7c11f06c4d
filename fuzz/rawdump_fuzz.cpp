// Reads arbitrary bytes as a raw bitmap dump: a damaged dump must fail cleanly.
#include <cstddef>
#include <cstdint>

#include "exceptions.h"
#include "iebitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEBitmap Bitmap;
  try {
    if (Bitmap.ReadRawDump(Data, static_cast<std::int64_t>(Size), nullptr)) {
      Bitmap.GetPixelAsBGR(0, 0);
      Bitmap.HasEqualChannels();
    }
  } catch (const EStreamError&) {
    // A truncated dump: the read error is the expected answer.
  }
  return 0;
}
