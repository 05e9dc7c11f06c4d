/*
 * Puts a stream back where it was on scope exit, gathers partial reads into one count, and
 * measures the bytes left.
 */
#include "streamprobe.h"

#include <algorithm>

TStreamPositionKeeper::~TStreamPositionKeeper() {
  try {
    FStream.SetPosition(FPosition);
  } catch (...) {
    // A destructor must not raise; the stream stays where it is.
  }
}

std::int32_t ReadUpTo(TStream& Stream, void* Buffer, std::int32_t Count) {
  auto* Out = static_cast<std::uint8_t*>(Buffer);
  std::int32_t Done = 0;
  while (Done < Count) {
    const std::int32_t Got = Stream.Read(Out + Done, Count - Done);
    // A result of zero or less ends the reading, so callers see only a short count.
    if (Got <= 0) break;
    Done += Got;
  }
  return Done;
}

std::int64_t BytesLeft(TStream& Stream) {
  const std::int64_t Position = Stream.Position();
  return std::max<std::int64_t>(Stream.Size() - Position, 0);
}
