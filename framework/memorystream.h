// Streams over a block of memory: one that grows on its own, and the base
// for streams over memory owned elsewhere.
#pragma once

#include "stream.h"

class TCustomMemoryStream : public TStream {
 public:
  void* Memory() const { return FMemory; }
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  using TStream::Seek;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return FSize; }
  void SaveToStream(TStream& Stream);

 protected:
  void SetPointer(void* Ptr, std::int64_t ASize);

  void* FMemory = nullptr;
  std::int64_t FSize = 0;
  std::int64_t FPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
 public:
  ~TMemoryStream() override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  // Raises EOutOfMemory "Out of memory while expanding memory stream".
  void SetSize(std::int64_t NewSize) override;
  void Clear();
  void LoadFromStream(TStream& Stream);
  std::int64_t Capacity() const { return FCapacity; }

 private:
  void SetCapacity(std::int64_t NewCapacity);

  std::int64_t FCapacity = 0;
};

// Reads a block of memory owned elsewhere, which must outlive the stream;
// writes transfer nothing.
class TReadOnlyMemoryStream : public TCustomMemoryStream {
 public:
  TReadOnlyMemoryStream(const void* Data, std::int64_t Size) { SetPointer(const_cast<void*>(Data), Size); }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
};
