// A read-only stream with a buffer in front of another stream, for the readers
// of marker-by-marker formats: single-byte reads cost no call to the source.
#pragma once

#include <cstdint>
#include <memory>

#include "stream.h"

class TIEBufferedReadStream : public TStream {
 public:
  // Source stays the caller's. With RelativeOrigin, Source's current position
  // counts as position 0 of this stream; else positions are Source's own. The
  // size of Source is taken once, here. A BufferSize below 1 counts as 1.
  TIEBufferedReadStream(TStream& Source, std::int32_t BufferSize, bool RelativeOrigin);

  // Replaces the buffer and fills it at the current position.
  void SetBufferSize(std::int32_t Size);

  // Reads at most what is left of the source; 0 at the end and for a negative Count.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  // Always raises Exception "TIEBufferedReadStream cannot write!".
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  using TStream::Seek;
  // soBeginning counts from the origin, soCurrent from the position, soEnd back
  // from the end of the source (the new position is size − Offset). A position
  // before the start of the source, or one that would overflow, is not taken.
  // Answers the position.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  // What the source had past the origin at creation.
  std::int64_t Size() override { return FSourceSize - FOrigin; }

 private:
  // Fills the buffer from the source at FPosition.
  void Refill();
  // Reads Count bytes at FPosition from the source into Out, past the buffer.
  std::int32_t ReadDirect(std::uint8_t* Out, std::int32_t Count);

  TStream& FSource;
  std::int32_t FBufferSize = 0;
  std::unique_ptr<std::uint8_t[]> FBuffer;
  // Source bytes held in FBuffer, from FPosition − FBufferIndex on.
  std::int32_t FBufferFill = 0;
  std::int32_t FBufferIndex = 0;
  std::int64_t FPosition;
  std::int64_t FSourceSize;
  std::int64_t FOrigin;
};
