#include "ietgafil.h"

#include "iebytereader.h"
#include "streamprobe.h"

bool IsTgaStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream, true);
  // The length of the image id.
  Header.Skip(1);
  const std::uint8_t ColorMapType = Header.ReadUInt8();
  const std::uint8_t ImageType = Header.ReadUInt8();
  // Where the colour map starts, its length and entry size, and the image's origin.
  Header.Skip(9);
  const std::uint16_t Width = Header.ReadUInt16();
  const std::uint16_t Height = Header.ReadUInt16();
  const std::uint8_t Depth = Header.ReadUInt8();
  // The image descriptor.
  Header.Skip(1);
  if (Header.Failed()) return false;
  const bool KnownType =
      ImageType == 1 || ImageType == 2 || ImageType == 3 || ImageType == 9 || ImageType == 10 || ImageType == 11;
  const bool KnownDepth = Depth == 1 || Depth == 4 || Depth == 8 || Depth == 16 || Depth == 24 || Depth == 32;
  return KnownType && KnownDepth && ColorMapType < 2 && Width != 0 && Height != 0;
}
