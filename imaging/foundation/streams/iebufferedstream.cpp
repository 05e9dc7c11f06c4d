#include "iebufferedstream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "exceptions.h"

TIEBufferedReadStream::TIEBufferedReadStream(TStream& Source, std::int32_t BufferSize, bool RelativeOrigin)
    : FSource(Source),
      FPosition(Source.Position()),
      FSourceSize(Source.Size()),
      FOrigin(RelativeOrigin ? FPosition : 0) {
  SetBufferSize(BufferSize);
}

void TIEBufferedReadStream::SetBufferSize(std::int32_t Size) {
  const std::int32_t NewSize = std::max(Size, std::int32_t{1});
  FBuffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(NewSize));
  FBufferSize = NewSize;
  Refill();
}

void TIEBufferedReadStream::Refill() {
  FBufferIndex = 0;
  FBufferFill = 0;
  // Past the end there is nothing to read.
  if (FPosition >= FSourceSize) return;
  if (FSource.Seek(FPosition, soBeginning) != FPosition) return;
  FBufferFill = std::max(FSource.Read(FBuffer.get(), FBufferSize), std::int32_t{0});
}

std::int32_t TIEBufferedReadStream::Read(void* Buffer, std::int32_t Count) {
  const std::int64_t Wanted = std::min<std::int64_t>(Count, FSourceSize - FPosition);
  if (Wanted <= 0) return 0;
  std::uint8_t* Out = static_cast<std::uint8_t*>(Buffer);
  if (Wanted == 1) {
    if (FBufferIndex >= FBufferFill) Refill();
    if (FBufferIndex >= FBufferFill) return 0;
    *Out = FBuffer[static_cast<std::size_t>(FBufferIndex++)];
    ++FPosition;
    return 1;
  }
  std::int32_t Done = 0;
  for (;;) {
    const std::int32_t Step =
        static_cast<std::int32_t>(std::min<std::int64_t>(Wanted - Done, FBufferFill - FBufferIndex));
    std::memcpy(Out + Done, FBuffer.get() + FBufferIndex, static_cast<std::size_t>(Step));
    Done += Step;
    FBufferIndex += Step;
    FPosition += Step;
    if (Done == Wanted) return Done;
    // A rest of a buffer or more goes straight to the caller: a decoder that
    // reads large blocks would otherwise have every byte copied twice.
    if (Wanted - Done >= FBufferSize) return Done + ReadDirect(Out + Done, static_cast<std::int32_t>(Wanted - Done));
    Refill();
    // The source ended before the size it reported.
    if (FBufferFill == 0) return Done;
  }
}

std::int32_t TIEBufferedReadStream::ReadDirect(std::uint8_t* Out, std::int32_t Count) {
  // The buffer, used up, stays empty at the new position.
  FBufferIndex = 0;
  FBufferFill = 0;
  if (FSource.Seek(FPosition, soBeginning) != FPosition) return 0;
  std::int32_t Done = 0;
  while (Done < Count) {
    const std::int32_t Got = FSource.Read(Out + Done, Count - Done);
    // The source ended before the size it reported.
    if (Got <= 0) break;
    Done += Got;
    FPosition += Got;
  }
  return Done;
}

std::int32_t TIEBufferedReadStream::Write(const void* /*Buffer*/, std::int32_t /*Count*/) {
  throw Exception("TIEBufferedReadStream cannot write!");
}

std::int64_t TIEBufferedReadStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t Base = 0;
  switch (Origin) {
    case soBeginning: Base = FOrigin; break;
    case soCurrent: Base = FPosition; break;
    case soEnd:
      // Counted back from the end.
      if (Offset == std::numeric_limits<std::int64_t>::min()) return FPosition - FOrigin;
      Base = FSourceSize;
      Offset = -Offset;
      break;
    default: return FPosition - FOrigin;
  }
  std::int64_t NewPosition = 0;
  if (__builtin_add_overflow(Base, Offset, &NewPosition) || NewPosition < 0) return FPosition - FOrigin;
  if (NewPosition != FPosition) {
    // A position inside the bytes already buffered needs no new read: skipping
    // many small markers would otherwise read the source again for each one.
    const std::int64_t BufferStart = FPosition - FBufferIndex;
    if (NewPosition >= BufferStart && NewPosition <= BufferStart + FBufferFill) {
      FBufferIndex = static_cast<std::int32_t>(NewPosition - BufferStart);
      FPosition = NewPosition;
    } else {
      FPosition = NewPosition;
      Refill();
    }
  }
  return FPosition - FOrigin;
}
