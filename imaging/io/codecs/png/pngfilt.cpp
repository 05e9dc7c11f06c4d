#include "pngfilt.h"

#include "iebytereader.h"
#include "streamprobe.h"

bool IsPngStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Head(Stream);
  // Bytes 5 to 8 of the signature are not looked at.
  return Head.ReadMatches("\x89PNG");
}
