// The imaging library's own streams and the helpers its writers use.
#pragma once

#include <cstdint>
#include <string>

#include "ieabortflag.h"
#include "memorystream.h"
#include "stream.h"

// Stores nothing; counts how far writes (and reads) went, so that the size of
// a save can be measured without keeping its bytes.
class TNulStream : public TStream {
 public:
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  using TStream::Seek;
  // From the end the position becomes size - Offset.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

 private:
  void Advance(std::int64_t NewPosition);

  std::uint32_t FPosition = 0;
  std::uint32_t FSize = 0;
};

// A read-only stream over memory that somebody else owns.
class TIEMemStream : public TCustomMemoryStream {
 public:
  TIEMemStream(const void* Data, std::int64_t Size) { SetPointer(const_cast<void*>(Data), Size); }
  std::int32_t Write(const void* /*Buffer*/, std::int32_t /*Count*/) override { return 0; }
  void SetSize(std::int64_t /*NewSize*/) override {}
};

// A file stream opened by a wide name (see TFileStream for modes and errors).
class TIEWideFileStream : public TFileStream {
 public:
  using TFileStream::TFileStream;
};

// Creates or truncates a file for reading and writing, unshared.
platform::THandle IECreateFileForWrite(const std::wstring& FileName);
// Opens an existing file by a TFileStream open mode; an invalid handle for a
// mode outside the table, without asking the system.
platform::THandle IEOpenFileByMode(const std::wstring& FileName, std::uint16_t Mode);
// Copies a zero-terminated wide string with its terminator; Dest must be large enough.
wchar_t* IEWStrCopy(wchar_t* Dest, const wchar_t* Source);

// Writes Count bytes; a short write sets Aborting (never clears it, never raises).
void StreamWriteChecked(TStream& Stream, TIEAbortFlag& Aborting, const void* Buffer, std::int32_t Count);

// Length-prefixed 8-bit strings: a 32-bit little-endian byte count, then the bytes.
void WriteStringToStream(TStream& Stream, const std::string& S);
// Raises EReadError when the stored length is negative or runs past the end of
// the stream; memory grows only with the bytes actually read.
void ReadStringFromStream(TStream& Stream, std::string& S);

// The bytes of S followed by CR LF.
void WriteLineCRLF(TStream& Stream, const std::string& S);
