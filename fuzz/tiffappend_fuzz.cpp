// Appends a small page to arbitrary bytes taken as a TIFF file: the first
// input byte chooses the page index and the compression, the rest is the
// file. Whatever the file says, the chain walk ends, and the file's own bytes
// survive: a refused append leaves them all, a done one changes only the one
// next-IFD pointer that now leads to the new page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "ioparams.h"
#include "tiffilt.h"

namespace {

constexpr std::uint8_t Compressions[] = {0, 8, 9, 5};

// The positions where the file's bytes changed lie within one 4-byte pointer.
bool OnlyOnePointerChanged(const std::uint8_t* Before, const std::uint8_t* After, std::size_t Size) {
  std::size_t First = Size;
  std::size_t Last = 0;
  for (std::size_t I = 0; I < Size; ++I) {
    if (Before[I] == After[I]) continue;
    if (First == Size) First = I;
    Last = I;
  }
  return First == Size || Last - First < 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 1) return 0;
  const std::uint8_t Choice = Data[0];
  const std::uint8_t* File = Data + 1;
  const std::size_t FileSize = Size - 1;

  TMemoryStream Stream;
  Stream.WriteBuffer(File, static_cast<std::int32_t>(FileSize));
  Stream.SetPosition(0);
  TIEBitmap Page(3, 2, ie24RGB);
  Page.FillAll(0);
  TIOParamsVals Params(nullptr);
  Params.SetImageIndex((Choice & 0x0F) == 0x0F ? -1 : Choice & 0x0F);
  Params.TiffCompression = Compressions[(Choice >> 4) & 3];
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  const std::int32_t Pages = WriteTiffStream(Stream, true, &Page, Params, Progress);

  const auto* After = static_cast<const std::uint8_t*>(Stream.Memory());
  if (Aborting) {
    if (Pages != 0 || Stream.Size() != static_cast<std::int64_t>(FileSize) ||
        (FileSize > 0 && std::memcmp(After, File, FileSize) != 0)) {
      std::abort();
    }
    return 0;
  }
  if (Pages < 1 || Stream.Size() <= static_cast<std::int64_t>(FileSize) ||
      !OnlyOnePointerChanged(File, After, FileSize)) {
    std::abort();
  }
  return 0;
}
