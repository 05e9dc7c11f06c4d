/*
 * Recognises a stream by probing its leading bytes; the combined test reuses the layers test 4
 * bytes further on, and a position keeper in each function undoes the moves.
 */
#include "layersfilt.h"

#include "iebytereader.h"
#include "streamprobe.h"
#include "vectfilt.h"

bool IsLayersStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream, true);
  const bool Signature = Header.ReadMatches("IMAGINGLAYERS");
  const std::int32_t Version = Header.ReadInt32();
  // The codec and the layer count.
  Header.Skip(8);
  return !Header.Failed() && Signature && Version > 0;
}

bool IsLayersAndObjectsStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Head(Stream, true);
  const std::int32_t ObjectsOffset = Head.ReadInt32();
  // A negative offset names no place in the stream.
  if (Head.Failed() || ObjectsOffset < 0 || ObjectsOffset > Stream.Size()) return false;
  Stream.SetPosition(Keeper.Start() + 4);
  if (!IsLayersStream(Stream)) return false;
  // The offset counts from the start of the stream, not from where the probe began.
  Stream.SetPosition(ObjectsOffset);
  return IsVectObjectsStream(Stream);
}
