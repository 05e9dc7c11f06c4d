/*
 * Builds whole transfers, sizing and copying on three primitives, Read, Write and the 64-bit Seek,
 * and carries those out on an operating-system handle. ReadBuffer and WriteBuffer turn a short
 * transfer into an exception, and CopyFrom moves data through them block by block. A failed read
 * or write on a handle counts as zero bytes, so it surfaces as an exception only through those
 * checks.
 */
#include "stream.h"

#include <algorithm>
#include <vector>

#include "exceptions.h"

// An Origin above 2 counts as from the beginning. The new position is narrowed to 32 bits on
// return.
std::int32_t TStream::Seek(std::int32_t Offset, std::uint16_t Origin) {
  static const TSeekOrigin Origins[3] = {soBeginning, soCurrent, soEnd};
  return static_cast<std::int32_t>(Seek(std::int64_t{Offset}, Origins[Origin < 3 ? Origin : 0]));
}

std::int64_t TStream::Size() {
  const std::int64_t Here = Seek(std::int64_t{0}, soCurrent);
  const std::int64_t End = Seek(std::int64_t{0}, soEnd);
  Seek(Here, soBeginning);
  return End;
}

void TStream::SetSize(std::int64_t /*NewSize*/) {}

void TStream::ReadBuffer(void* Buffer, std::int32_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  constexpr std::int64_t BlockSize = 61440;
  std::vector<char> Block(static_cast<std::size_t>(std::min(Count, BlockSize)));
  for (std::int64_t Left = Count; Left > 0;) {
    // Copying 150000 bytes takes blocks of 61440, 61440 and 27120, so the last pass asks for no
    // more than is left.
    const std::int32_t N = static_cast<std::int32_t>(std::min(Left, BlockSize));
    Source.ReadBuffer(Block.data(), N);
    WriteBuffer(Block.data(), N);
    Left -= N;
  }
  return Count;
}

std::int32_t THandleStream::Read(void* Buffer, std::int32_t Count) {
  const std::int32_t Done = platform::FileRead(FHandle, Buffer, Count);
  return Done < 0 ? 0 : Done;
}

std::int32_t THandleStream::Write(const void* Buffer, std::int32_t Count) {
  const std::int32_t Done = platform::FileWrite(FHandle, Buffer, Count);
  return Done < 0 ? 0 : Done;
}

std::int64_t THandleStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  static const platform::TFileSeekOrigin Origins[3] = {
      platform::TFileSeekOrigin::Beginning, platform::TFileSeekOrigin::Current, platform::TFileSeekOrigin::End};
  return platform::FileSeek(FHandle, Offset, Origins[static_cast<int>(Origin)]);
}

void THandleStream::SetSize(std::int64_t NewSize) {
  // FileTruncate is given no size and cuts at the current position, so the seek must come first;
  // the stream is left at NewSize.
  Seek(NewSize, soBeginning);
  if (!platform::FileTruncate(FHandle)) throw EInOutError(platform::LastErrorMessage());
}

namespace {

std::string FileError(const char* What, const std::wstring& FileName) {
  // Read before the calls below, which could replace the system's last error.
  const std::string SystemText = platform::LastErrorMessage();
  return std::string(What) + " \"" + platform::WideToAnsi(platform::ExpandFileName(FileName)) + "\". " + SystemText;
}

}  // namespace

TFileStream::TFileStream(const std::wstring& FileName, std::uint16_t Mode)
    : THandleStream(Mode == fmCreate ? platform::FileCreate(FileName) : platform::FileOpen(FileName, Mode)) {
  // A throw from here on skips this class's destructor, so the invalid handle is never passed to
  // FileClose.
  if (FHandle != platform::InvalidHandle) return;
  if (Mode == fmCreate) throw EFCreateError(FileError("Cannot create file", FileName));
  throw EFOpenError(FileError("Cannot open file", FileName));
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) platform::FileClose(FHandle);
}
