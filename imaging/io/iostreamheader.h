// The 12-byte header that JPEG, TIFF and PCX data carry in a stream written
// with StreamHeaders on: a 4-character magic ("JFIF", "TIFF", "PCX2"), four
// zero bytes and the 32-bit little-endian length of the data behind it. It
// lets several images follow one another in one stream.
#pragma once

#include <cstdint>
#include <optional>

class TStream;

constexpr std::int32_t IEStreamHeaderSize = 12;

// Reads 12 bytes at the position. When they begin with Magic and a zero byte
// the answer is the data length and the stream stands behind the header;
// otherwise the position goes back and there is no answer.
std::optional<std::uint32_t> ReadStreamHeader(TStream& Stream, const char (&Magic)[5]);

// Reserves the header at the stream's position on construction (12 bytes
// whose content does not matter yet) and, on Finish, writes the magic and the
// length of what was written behind it, leaving the stream at the end of the
// data.
class TStreamHeaderWriter {
 public:
  TStreamHeaderWriter(TStream& Stream, const char (&Magic)[5]);
  void Finish();

 private:
  TStream& FStream;
  const char* FMagic;
  std::int64_t FStart;
};
