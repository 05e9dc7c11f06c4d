#include "iepsd.h"

#include <cstring>

#include "streamprobe.h"

bool IsPsdStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Header[26];
  if (!ReadExactly(Stream, Header, sizeof(Header))) return false;
  const std::uint16_t Version = GetBE16(Header + 4);
  const std::uint16_t Channels = GetBE16(Header + 12);
  const std::uint16_t Depth = GetBE16(Header + 22);
  const std::uint16_t ColorMode = GetBE16(Header + 24);
  return std::memcmp(Header, "8BPS", 4) == 0 && Version == 1 && Channels >= 1 && Channels <= 24 && Depth >= 1 &&
         Depth <= 16 && ColorMode < 10;
}
