// Runs format detection over arbitrary bytes: it must answer without raising,
// put the stream back, and take no time or memory beyond the input's measure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formatdetection.h"
#include "formatregistry.h"
#include "iestreams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The registry's try hooks are part of detection.
  if (!FormatRegistryRows()) BuildFormatRegistry();
  TIEMemStream Stream(Data, static_cast<std::int64_t>(Size));
  const std::int32_t FileType = DetectStreamFormat(Stream);
  if (Stream.Position() != 0 || FileType < 0) std::abort();
  return 0;
}
