// The road of a photo over arbitrary bytes: a parameter read, a load by
// content and, for a JPEG, a save that carries its markers (the Photoshop
// resolution, IPTC, EXIF and XMP) into a new file. Nothing may raise but the
// library's own errors, and no step may read or write out of bounds.
#include <cstddef>
#include <cstdint>

#include "exceptions.h"
#include "formatregistry.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"

namespace {

// Keeps each run quick: the save encodes every pixel.
constexpr std::int64_t MaxSavedPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  TImagingIO IO(nullptr);
  IO.ReadStreamParams(Stream);
  Stream.SetPosition(0);
  try {
    IO.LoadImageStream(Stream);
  } catch (const Exception&) {
    return 0;
  }
  TIEBitmap& Bitmap = *IO.WorkingBitmap();
  if (IO.Aborting() || IO.Params().FileType != ioJPEG || Bitmap.IsVoid() ||
      static_cast<std::int64_t>(Bitmap.GetWidth()) * Bitmap.GetHeight() > MaxSavedPixels) {
    return 0;
  }
  TMemoryStream Saved;
  try {
    IO.SaveJpegStream(Saved);
  } catch (const Exception&) {
    // A marker too large to write back is refused with an error.
  }
  return 0;
}
