#include "memorystream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "exceptions.h"

void TCustomMemoryStream::SetPointer(void* Ptr, std::int64_t ASize) {
  FMemory = Ptr;
  FSize = ASize;
}

std::int32_t TCustomMemoryStream::Read(void* Buffer, std::int32_t Count) {
  if (Count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
  const std::int64_t Available = FSize - FPosition;
  const std::int32_t N = Available < Count ? static_cast<std::int32_t>(Available) : Count;
  std::memcpy(Buffer, static_cast<const char*>(FMemory) + FPosition, N);
  FPosition += N;
  return N;
}

std::int64_t TCustomMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = FSize + Offset; break;
  }
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& Stream) {
  if (FSize > 0) Stream.WriteBuffer(FMemory, static_cast<std::int32_t>(FSize));
}

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

void TMemoryStream::SetCapacity(std::int64_t NewCapacity) {
  // Grows in 8 KiB steps so that many small writes reallocate rarely.
  constexpr std::int64_t Delta = 0x2000;
  if (NewCapacity > 0 && NewCapacity != FSize) NewCapacity = (NewCapacity + Delta - 1) & ~(Delta - 1);
  if (NewCapacity == FCapacity) return;
  if (NewCapacity == 0) {
    std::free(FMemory);
    FMemory = nullptr;
  } else {
    if (static_cast<std::uint64_t>(NewCapacity) > SIZE_MAX) {
      throw EOutOfMemory("Out of memory while expanding memory stream");
    }
    void* Grown = std::realloc(FMemory, static_cast<std::size_t>(NewCapacity));
    if (Grown == nullptr) throw EOutOfMemory("Out of memory while expanding memory stream");
    FMemory = Grown;
  }
  FCapacity = NewCapacity;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  const std::int64_t OldPosition = FPosition;
  SetCapacity(NewSize);
  FSize = NewSize;
  if (OldPosition > NewSize) Seek(std::int64_t{0}, soEnd);
}

std::int32_t TMemoryStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  const std::int64_t End = FPosition + Count;
  if (End > FSize) {
    // Grown by half again at least, so that a stream written a few bytes at a
    // time copies each byte a bounded number of times; by no more, so that a
    // large stream in a 32-bit process asks for little beyond its size.
    if (End > FCapacity) SetCapacity(std::max(End, FCapacity + FCapacity / 2));
    FSize = End;
  }
  std::memcpy(static_cast<char*>(FMemory) + FPosition, Buffer, Count);
  FPosition = End;
  return Count;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  const std::int64_t Count = Stream.Size();
  SetSize(Count);
  if (Count > 0) Stream.ReadBuffer(FMemory, static_cast<std::int32_t>(Count));
}
