// Feeds arbitrary bytes to the EXIF block reader as the TIFF data behind the
// "Exif" signature, then builds a block from what was read and reads that
// again: every read stays inside its bytes, and a built block always reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "exifblock.h"
#include "ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  constexpr std::size_t MaxSize = std::numeric_limits<std::int32_t>::max() - 6;
  if (Size > MaxSize) return 0;
  std::vector<std::uint8_t> Payload = {'E', 'x', 'i', 'f', 0, 0};
  Payload.insert(Payload.end(), Data, Data + Size);
  TIOParamsVals Params(nullptr);
  if (!ReadEXIFBlock(Payload.data(), static_cast<std::int32_t>(Payload.size()), Params)) std::abort();
  const std::vector<std::uint8_t> Block = BuildEXIFBlock(Params);
  TIOParamsVals Reread(nullptr);
  if (!ReadEXIFBlock(Block.data(), static_cast<std::int32_t>(Block.size()), Reread)) std::abort();
  return 0;
}
