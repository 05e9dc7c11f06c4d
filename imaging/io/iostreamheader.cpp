/*
 * Reads and writes the header that frames data in a stream. The writer reserves its bytes first,
 * since the length is known only after the data, so Finish must run with the stream at the data's
 * end.
 */
#include "iostreamheader.h"

#include <cstring>

#include "stream.h"
#include "streamprobe.h"

std::optional<std::uint32_t> ReadStreamHeader(TStream& Stream, const char (&Magic)[5]) {
  const std::int64_t Start = Stream.Position();
  std::uint8_t Header[IEStreamHeaderSize];
  // The magic's own terminating zero is the byte that must follow it.
  if (ReadExactly(Stream, Header, IEStreamHeaderSize) && std::memcmp(Header, Magic, 5) == 0) return GetLE32(Header + 8);
  Stream.SetPosition(Start);
  return std::nullopt;
}

// Keeps only a pointer to Magic, so the array must outlive the writer.
TStreamHeaderWriter::TStreamHeaderWriter(TStream& Stream, const char (&Magic)[5])
    : FStream(Stream), FMagic(Magic), FStart(Stream.Position()) {
  const std::uint8_t Reserved[IEStreamHeaderSize] = {};
  FStream.WriteBuffer(Reserved, IEStreamHeaderSize);
}

void TStreamHeaderWriter::Finish() {
  const std::int64_t End = FStream.Position();
  // With FStart 100 and End 162 the length is 162 - 100 - 12 = 50.
  const auto Length = static_cast<std::uint32_t>(End - FStart - IEStreamHeaderSize);
  std::uint8_t Header[IEStreamHeaderSize] = {};
  std::memcpy(Header, FMagic, 4);
  for (int Byte = 0; Byte < 4; ++Byte) Header[8 + Byte] = static_cast<std::uint8_t>(Length >> (8 * Byte));
  FStream.SetPosition(FStart);
  FStream.WriteBuffer(Header, IEStreamHeaderSize);
  FStream.SetPosition(End);
}
