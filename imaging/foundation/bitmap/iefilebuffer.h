// The temporary-file store behind file-backed bitmaps and image lists: one
// delete-on-close temporary file from which byte ranges are "mapped" into
// ordinary memory buffers, read from the file and written back when released.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "object.h"
#include "stream.h"

// The access flags of a view, the same as a bitmap's RowAccess.
constexpr std::uint8_t ieViewRead = 1;   // the buffer is filled from the file when mapped
constexpr std::uint8_t ieViewWrite = 2;  // the buffer is written back when unmapped

// When not empty, the directory for temporary files instead of the system's.
// It must end with a path delimiter: names are joined to it as they are.
extern std::wstring IETempDirectory;

// Test seam: when set, AllocateFile asks this for the bytes free on the volume
// of Directory instead of the system. Tests set it to try full and roomy disks
// on any machine; nothing else does.
using TIEFreeSpaceQuery = std::int64_t (*)(const std::wstring& Directory);
extern TIEFreeSpaceQuery IEFreeSpaceOverride;

// A file opened for reading and writing with no sharing, always new, marked
// temporary and deleted by the system when its handle closes (also when the
// process is killed).
class TIETemporaryFileStream : public THandleStream {
 public:
  // Raises EInOutError "Unable to create <FileName>" when the system refuses.
  explicit TIETemporaryFileStream(const std::wstring& FileName);
  ~TIETemporaryFileStream() override;
};

// Directory + Prefix + "-" + 8 upper-case hexadecimal digits of a pseudo-random
// number in 0 .. 2147483646 + ".tmp", drawn again while a file of that name exists.
std::wstring MakeTempFileName(const std::string& Prefix, const std::wstring& Directory);

// One mapped byte range of the file.
struct TIEMappedView {
  std::int64_t Position;
  std::int64_t Size;
  std::unique_ptr<std::uint8_t[]> Buffer;
  std::uint8_t Access;  // ieViewRead, ieViewWrite
};

class TIEFileBuffer : public TObject {
 public:
  TIEFileBuffer();
  ~TIEFileBuffer() override;

  // Creates the temporary file in IETempDirectory (else the system's temporary
  // directory) and gives it Size bytes; refused (false, nothing created) when
  // the volume has fewer than Size + 128,000,000 bytes free or the file cannot be
  // created or sized. A file already open is closed first.
  bool AllocateFile(const std::string& Prefix, std::int64_t Size);
  bool IsAllocated() const { return FTempStream != nullptr; }
  // Sets the size of the open file (nothing without one); raises EInOutError
  // when the system refuses.
  void SetFileSize(std::int64_t Size);

  // A new buffer of Size bytes for the bytes at Position, filled from the file
  // when a file is open and Access holds ieViewRead (bytes past the end of the
  // file read as 0). Answers nullptr, recording nothing, when the memory is not
  // there or the range is impossible: Size outside 0 .. 2^32 − 1 or Position
  // negative.
  void* MapView(std::uint8_t Access, std::int64_t Size, std::int64_t Position);
  // Releases a buffer of MapView, first writing it to the file when a file is
  // open and its access holds ieViewWrite. False when the buffer is not a view
  // of this store (nothing happens) or the write failed (the view is released
  // all the same).
  bool UnmapView(void* Buffer);
  // When a file is open, unmaps every view, the most recent first; false when a
  // write-back failed.
  bool UnmapAll();
  // Index of the view of Buffer, −1 when none.
  std::int32_t FindView(const void* Buffer) const;
  // When both stores have a file: unmaps every view of both, then copies Size
  // bytes at Position of this file to the same place in Dest's file. False when
  // a store has no file, the range is impossible or an I/O fails.
  bool CopyTo(TIEFileBuffer& Dest, std::int64_t Size, std::int64_t Position);
  // Unmaps every view and deletes the file.
  void Close();

  // The full name of the temporary file; empty when none.
  const std::wstring& FileName() const { return FFileName; }

 private:
  std::wstring FFileName;
  std::unique_ptr<TIETemporaryFileStream> FTempStream;
  std::vector<TIEMappedView> FViews;
};
