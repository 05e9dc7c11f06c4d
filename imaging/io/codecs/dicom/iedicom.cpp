#include "iedicom.h"

#include "iebytereader.h"
#include "streamprobe.h"

bool IsDicomStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Head(Stream);
  // A 128-byte preamble, then the prefix.
  Head.Skip(128);
  return Head.ReadMatches("DICM");
}
