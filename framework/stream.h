// The stream abstraction: sequential and random access to bytes, with
// handle-based file streams on top.
#pragma once

#include <cstdint>
#include <string>

#include "object.h"
#include "platform.h"

enum class TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;
// Origins of the 32-bit Seek.
constexpr std::uint16_t soFromBeginning = 0;
constexpr std::uint16_t soFromCurrent = 1;
constexpr std::uint16_t soFromEnd = 2;

class TStream : public TObject {
 public:
  // Both return the bytes transferred, which may be fewer than Count.
  virtual std::int32_t Read(void* Buffer, std::int32_t Count) = 0;
  virtual std::int32_t Write(const void* Buffer, std::int32_t Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
  // The 32-bit form, for callers that keep 32-bit positions.
  std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin);

  std::int64_t Position() { return Seek(std::int64_t{0}, soCurrent); }
  void SetPosition(std::int64_t Value) { Seek(Value, soBeginning); }
  // Seeks to the end and back.
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t NewSize);

  // Raise EReadError "Stream read error" / EWriteError "Stream write error"
  // when fewer than Count bytes pass.
  void ReadBuffer(void* Buffer, std::int32_t Count);
  void WriteBuffer(const void* Buffer, std::int32_t Count);
  // Copies Count bytes from Source's position, or all of Source from its
  // start when Count is 0; returns the bytes copied.
  std::int64_t CopyFrom(TStream& Source, std::int64_t Count);
};

// A stream over an operating-system file handle that it does not own.
class THandleStream : public TStream {
 public:
  explicit THandleStream(platform::THandle AHandle) : FHandle(AHandle) {}
  platform::THandle Handle() const { return FHandle; }

  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  using TStream::Seek;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  // Raises EInOutError with the system's text when the file cannot be resized.
  void SetSize(std::int64_t NewSize) override;

 protected:
  platform::THandle FHandle;
};

// Open modes: fmCreate creates (or truncates) the file; otherwise the access
// (low two bits) and the sharing (bits 4 to 7) of an existing file.
constexpr std::uint16_t fmCreate = 0xFFFF;
constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmShareDenyRead = 0x0030;
constexpr std::uint16_t fmShareDenyNone = 0x0040;

// A file opened by a wide name, closed with the stream.
class TFileStream : public THandleStream {
 public:
  // Raises EFCreateError "Cannot create file "<full name>". <system text>"
  // or EFOpenError "Cannot open file "<full name>". <system text>".
  TFileStream(const std::wstring& FileName, std::uint16_t Mode);
  ~TFileStream() override;
};
