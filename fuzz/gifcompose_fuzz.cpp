// Composes the frames of arbitrary bytes read as an animated GIF up to a
// frame chosen by the last byte: frames placed anywhere, of any size, with
// any disposal, on a screen of any size. Nothing may raise, and no step may
// read or write out of bounds or allocate past the limits.
#include <cstddef>
#include <cstdint>

#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TImagingIO IO(nullptr);
  IO.Params().SetImageIndex(Data[Size - 1] % 8);
  IO.LoadGifStreamEx(Stream);
  return 0;
}
