#include "layersfilt.h"

#include <cstring>

#include "streamprobe.h"
#include "vectfilt.h"

bool IsLayersStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  // Signature, version, codec and layer count.
  std::uint8_t Header[25];
  if (!ReadExactly(Stream, Header, sizeof(Header))) return false;
  return std::memcmp(Header, "IMAGINGLAYERS", 13) == 0 && static_cast<std::int32_t>(GetLE32(Header + 13)) > 0;
}

bool IsLayersAndObjectsStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t OffsetBytes[4];
  if (!ReadExactly(Stream, OffsetBytes, sizeof(OffsetBytes))) return false;
  const auto ObjectsOffset = static_cast<std::int32_t>(GetLE32(OffsetBytes));
  // A negative offset names no place in the stream.
  if (ObjectsOffset < 0 || ObjectsOffset > Stream.Size()) return false;
  if (!IsLayersStream(Stream)) return false;
  Stream.SetPosition(ObjectsOffset);
  return IsVectObjectsStream(Stream);
}
