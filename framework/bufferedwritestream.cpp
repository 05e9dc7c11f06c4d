/*
 * Holds small writes in memory and hands them to the target stream in one piece. Write fills
 * FBuffer; Flush and the calls that need the target itself go through WriteHeldBytes first, so
 * bytes arrive in the order written. FTargetPosition follows the target, and a short write sets
 * FFailed, which nothing here clears.
 */
#include "bufferedwritestream.h"

#include <cstring>

#include "exceptions.h"

TBufferedWriteStream::TBufferedWriteStream(TStream& Target, std::int32_t Capacity)
    : FTarget(Target), FCapacity(Capacity > 0 ? Capacity : DefaultCapacity), FTargetPosition(Target.Position()) {
  FBuffer.reserve(static_cast<std::size_t>(FCapacity));
}

// The buffer is emptied even after a short write, so the bytes not taken are lost and no later
// call sends them twice.
bool TBufferedWriteStream::WriteHeldBytes() {
  if (FFailed) return false;
  if (FBuffer.empty()) return true;
  const auto Count = static_cast<std::int32_t>(FBuffer.size());
  const std::int32_t Done = FTarget.Write(FBuffer.data(), Count);
  FTargetPosition += Done > 0 ? Done : 0;
  FBuffer.clear();
  FFailed = Done != Count;
  return !FFailed;
}

void TBufferedWriteStream::Flush() {
  if (!WriteHeldBytes()) throw EWriteError("Stream write error");
}

std::int32_t TBufferedWriteStream::Read(void* Buffer, std::int32_t Count) {
  if (!WriteHeldBytes()) return 0;
  const std::int32_t Done = FTarget.Read(Buffer, Count);
  FTargetPosition += Done > 0 ? Done : 0;
  return Done;
}

std::int32_t TBufferedWriteStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0 || FFailed) return 0;
  if (static_cast<std::int64_t>(FBuffer.size()) + Count > FCapacity && !WriteHeldBytes()) return 0;
  // The buffer is empty here: a Count this large beside held bytes exceeds the capacity and forced
  // them out above. With capacity 100 and 80 held, a write of 30 sends the 80 and keeps the 30,
  // while one of 100 sends both.
  if (Count >= FCapacity) {
    // Too large to gather: it goes straight through.
    const std::int32_t Done = FTarget.Write(Buffer, Count);
    FTargetPosition += Done > 0 ? Done : 0;
    FFailed = Done != Count;
    return Done;
  }
  const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
  FBuffer.insert(FBuffer.end(), Bytes, Bytes + Count);
  return Count;
}

std::int64_t TBufferedWriteStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  // Asking where the stream stands is frequent (writers note offsets to
  // patch later) and needs no flush.
  if (Origin == soCurrent && Offset == 0) return FTargetPosition + static_cast<std::int64_t>(FBuffer.size());
  if (!WriteHeldBytes()) return -1;
  FTargetPosition = FTarget.Seek(Offset, Origin);
  return FTargetPosition;
}

void TBufferedWriteStream::SetSize(std::int64_t NewSize) {
  if (!WriteHeldBytes()) throw EWriteError("Stream write error");
  FTarget.SetSize(NewSize);
  // Resizing may move the target's position, so it is asked for again.
  FTargetPosition = FTarget.Position();
}
