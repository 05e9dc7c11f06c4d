#include "iedicom.h"

#include <cstring>

#include "streamprobe.h"

bool IsDicomStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Head[132];
  return ReadExactly(Stream, Head, sizeof(Head)) && std::memcmp(Head + 128, "DICM", 4) == 0;
}
