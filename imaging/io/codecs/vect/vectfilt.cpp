/*
 * Checks a four-byte signature; a stream that ends before the version byte is refused through
 * Failed.
 */
#include "vectfilt.h"

#include "iebytereader.h"
#include "streamprobe.h"

bool IsVectObjectsStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream);
  if (!Header.ReadMatches("IEV")) return false;
  const std::uint8_t Version = Header.ReadUInt8();
  return !Header.Failed() && Version >= '1' && Version <= 'Q';
}
