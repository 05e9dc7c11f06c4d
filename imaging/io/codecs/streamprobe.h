// Tools of the signature tests: a stream position that comes back by itself,
// and whole reads. Numbers in what was read are taken through the bounded
// byte reader and its loads.
#pragma once

#include <cstdint>

#include "iebytereader.h"
#include "stream.h"

// Puts the stream back where it was at construction, also when an exception
// passes; a stream that refuses the seek is left as it is.
class TStreamPositionKeeper {
 public:
  explicit TStreamPositionKeeper(TStream& Stream) : FStream(Stream), FPosition(Stream.Position()) {}
  TStreamPositionKeeper(const TStreamPositionKeeper&) = delete;
  TStreamPositionKeeper& operator=(const TStreamPositionKeeper&) = delete;
  ~TStreamPositionKeeper();

  std::int64_t Start() const { return FPosition; }

 private:
  TStream& FStream;
  std::int64_t FPosition;
};

// Reads until Count bytes or the end of the stream; answers the bytes read.
std::int32_t ReadUpTo(TStream& Stream, void* Buffer, std::int32_t Count);
// Reads Count bytes; false when the stream ends first.
inline bool ReadExactly(TStream& Stream, void* Buffer, std::int32_t Count) {
  return ReadUpTo(Stream, Buffer, Count) == Count;
}
// Bytes left from the position to the end (0 past the end).
std::int64_t BytesLeft(TStream& Stream);
