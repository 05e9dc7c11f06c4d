#include "ietgafil.h"

#include "streamprobe.h"

bool IsTgaStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Header[18];
  if (!ReadExactly(Stream, Header, sizeof(Header))) return false;
  const std::uint8_t ColorMapType = Header[1];
  const std::uint8_t ImageType = Header[2];
  const std::uint16_t Width = GetLE16(Header + 12);
  const std::uint16_t Height = GetLE16(Header + 14);
  const std::uint8_t Depth = Header[16];
  const bool KnownType =
      ImageType == 1 || ImageType == 2 || ImageType == 3 || ImageType == 9 || ImageType == 10 || ImageType == 11;
  const bool KnownDepth = Depth == 1 || Depth == 4 || Depth == 8 || Depth == 16 || Depth == 24 || Depth == 32;
  return KnownType && KnownDepth && ColorMapType < 2 && Width != 0 && Height != 0;
}
