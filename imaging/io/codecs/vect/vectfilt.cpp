#include "vectfilt.h"

#include <cstring>

#include "streamprobe.h"

bool IsVectObjectsStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Header[4];
  return ReadExactly(Stream, Header, sizeof(Header)) && std::memcmp(Header, "IEV", 3) == 0 && Header[3] >= '1' &&
         Header[3] <= 'Q';
}
