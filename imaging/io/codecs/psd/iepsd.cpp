#include "iepsd.h"

#include "iebytereader.h"
#include "streamprobe.h"

bool IsPsdStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream, false);
  const bool Signature = Header.ReadMatches("8BPS");
  const std::uint16_t Version = Header.ReadUInt16();
  // Six reserved bytes.
  Header.Skip(6);
  const std::uint16_t Channels = Header.ReadUInt16();
  // The height and the width.
  Header.Skip(8);
  const std::uint16_t Depth = Header.ReadUInt16();
  const std::uint16_t ColorMode = Header.ReadUInt16();
  return !Header.Failed() && Signature && Version == 1 && Channels >= 1 && Channels <= 24 && Depth >= 1 &&
         Depth <= 16 && ColorMode < 10;
}
