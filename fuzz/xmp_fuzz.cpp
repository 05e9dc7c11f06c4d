// Feeds arbitrary bytes to the XMP payload reader as an APP1 payload. The
// packet it finds must lie inside the bytes, and a payload it accepts must be
// rebuilt from its packet byte for byte when its identifier is the standard one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "iexmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  const auto Length = static_cast<std::int32_t>(Size);
  const std::uint8_t* Packet = FindXMPPacket(Data, Length);
  std::string Read = "unchanged";
  const bool Accepted = ReadXMPBlock(Data, Length, Read);
  if (Accepted != (Packet != nullptr)) std::abort();
  if (!Accepted) {
    if (Read != "unchanged") std::abort();
    return 0;
  }
  if (Packet <= Data || Packet > Data + Size) std::abort();
  const std::vector<std::uint8_t> Rebuilt = BuildXMPBlock(Read);
  const bool StandardIdentifier = Packet - Data == 29 && std::memcmp(Data, Rebuilt.data(), 29) == 0;
  if (StandardIdentifier && (Rebuilt.size() != Size || std::memcmp(Rebuilt.data(), Data, Size) != 0)) std::abort();
  return 0;
}
