#include "pngfilt.h"

#include <cstring>

#include "streamprobe.h"

bool IsPngStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Head[4];
  // Bytes 5 to 8 of the signature are not looked at.
  return ReadExactly(Stream, Head, sizeof(Head)) && std::memcmp(Head, "\x89PNG", 4) == 0;
}
