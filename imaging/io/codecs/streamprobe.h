// Tools of the signature tests: a stream position that comes back by itself,
// whole reads, and the byte orders of what was read.
#pragma once

#include <cstdint>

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

inline std::uint16_t GetLE16(const std::uint8_t* P) { return static_cast<std::uint16_t>(P[0] | (P[1] << 8)); }
inline std::uint16_t GetBE16(const std::uint8_t* P) { return static_cast<std::uint16_t>((P[0] << 8) | P[1]); }
inline std::uint32_t GetLE32(const std::uint8_t* P) {
  return std::uint32_t{P[0]} | (std::uint32_t{P[1]} << 8) | (std::uint32_t{P[2]} << 16) | (std::uint32_t{P[3]} << 24);
}
inline std::uint32_t GetBE32(const std::uint8_t* P) {
  return (std::uint32_t{P[0]} << 24) | (std::uint32_t{P[1]} << 16) | (std::uint32_t{P[2]} << 8) | std::uint32_t{P[3]};
}
inline std::uint16_t Get16(const std::uint8_t* P, bool LittleEndian) { return LittleEndian ? GetLE16(P) : GetBE16(P); }
inline std::uint32_t Get32(const std::uint8_t* P, bool LittleEndian) { return LittleEndian ? GetLE32(P) : GetBE32(P); }
