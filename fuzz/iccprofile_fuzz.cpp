// Feeds arbitrary bytes to an ICC profile: the header test and the walk over
// the tag table must stay inside the bytes, whatever the sizes and offsets say.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "ieicc.h"
#include "memorystream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  TIEICC Icc;
  Icc.LoadFromBuffer(Data, static_cast<std::int32_t>(Size));
  TMemoryStream Saved;
  Icc.SaveToStream(Saved, false);
  TIEICC Copy;
  Copy.Assign(Icc);
  return 0;
}
