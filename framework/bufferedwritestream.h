// A stream that gathers small writes into large ones before they reach the
// stream beneath it, for writers that emit a file in many small pieces.
#pragma once

#include <cstdint>
#include <vector>

#include "stream.h"

class TBufferedWriteStream : public TStream {
 public:
  static constexpr std::int32_t DefaultCapacity = 256 * 1024;

  // Target must outlive this stream and must not be used while it holds
  // unwritten bytes.
  explicit TBufferedWriteStream(TStream& Target, std::int32_t Capacity = DefaultCapacity);
  // Bytes still held are dropped: a destructor cannot report that they did
  // not reach the target, so whoever keeps the output calls Flush.
  ~TBufferedWriteStream() override = default;
  TBufferedWriteStream(const TBufferedWriteStream&) = delete;
  TBufferedWriteStream& operator=(const TBufferedWriteStream&) = delete;

  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  // Accepts every byte while the buffer has room; a refused write of the
  // bytes held before shows as 0 bytes taken here and in every later call.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  using TStream::Seek;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(std::int64_t NewSize) override;

  // Passes the bytes held to the target. Raises EWriteError "Stream write
  // error" when the target took fewer, now or at an earlier write.
  void Flush();

 private:
  // False when the target refused bytes, now or before.
  bool WriteHeldBytes();

  TStream& FTarget;
  std::vector<std::uint8_t> FBuffer;
  std::int32_t FCapacity;
  // The target's position, where the held bytes go.
  std::int64_t FTargetPosition;
  bool FFailed = false;
};
