/*
 * Keeps one temporary file and lends out ranges of it as heap buffers, with explicit reads and
 * writes in place of system mappings. AllocateFile opens the file, MapView fills a buffer and
 * records it in FViews, and UnmapView finds it there by address, writes it back if its access asks
 * for that, and frees it. The file therefore lags behind writable views until they are unmapped,
 * which is why CopyTo unmaps the views of both stores first. Close drops whatever is still mapped.
 */
#include "iefilebuffer.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>

#include "exceptions.h"
#include "filenamenumbers.h"
#include "numtext.h"
#include "platform.h"

std::wstring IETempDirectory;
TIEFreeSpaceQuery IEFreeSpaceOverride = nullptr;

namespace {

// Room a temporary file must leave on its volume.
constexpr std::int64_t RequiredHeadroom = 128000000;
// Whole-file copies go through one buffer of this size.
constexpr std::int64_t CopyChunkSize = 1048576;
// The framework's reads and writes take 32-bit signed counts.
constexpr std::size_t TransferChunkSize = 0x40000000;

std::int64_t FreeBytesOfVolume(const std::wstring& Directory) {
  return IEFreeSpaceOverride != nullptr ? IEFreeSpaceOverride(Directory) : platform::DiskFreeBytes(Directory);
}

// Reads Count bytes at Position, fewer at the end of the file; answers the bytes read.
std::size_t ReadAt(TStream& Stream, std::int64_t Position, std::uint8_t* Buffer, std::size_t Count) {
  if (Stream.Seek(Position, soBeginning) != Position) return 0;
  std::size_t Done = 0;
  while (Done < Count) {
    const std::int32_t Got =
        Stream.Read(Buffer + Done, static_cast<std::int32_t>(std::min(Count - Done, TransferChunkSize)));
    // Both the end of the file and a failed read end the loop, and the caller sees only a smaller
    // count.
    if (Got <= 0) break;
    Done += static_cast<std::size_t>(Got);
  }
  return Done;
}

bool WriteAt(TStream& Stream, std::int64_t Position, const std::uint8_t* Buffer, std::size_t Count) {
  if (Stream.Seek(Position, soBeginning) != Position) return false;
  for (std::size_t Done = 0; Done < Count;) {
    const std::int32_t Step = static_cast<std::int32_t>(std::min(Count - Done, TransferChunkSize));
    // A short write counts as a failure, though the bytes already written stay in the file.
    if (Stream.Write(Buffer + Done, Step) != Step) return false;
    Done += static_cast<std::size_t>(Step);
  }
  return true;
}

}  // namespace

TIETemporaryFileStream::TIETemporaryFileStream(const std::wstring& FileName)
    : THandleStream(platform::CreateTemporaryFile(FileName)) {
  if (FHandle == platform::InvalidHandle) throw EInOutError("Unable to create " + platform::WideToAnsi(FileName));
}

TIETemporaryFileStream::~TIETemporaryFileStream() {
  // The base class is left with a handle that this destructor closes, and closing it is what
  // deletes the file.
  if (FHandle != platform::InvalidHandle) platform::FileClose(FHandle);
}

std::wstring MakeTempFileName(const std::string& Prefix, const std::wstring& Directory) {
  const std::wstring Stem = Directory + platform::AnsiToWide(Prefix) + L"-";
  for (;;) {
    std::wstring Name = Stem + platform::AnsiToWide(IntToHex(NextFileNameNumber(), 8)) + L".tmp";
    if (!platform::FileExists(Name)) return Name;
  }
}

TIEFileBuffer::TIEFileBuffer() = default;

TIEFileBuffer::~TIEFileBuffer() { Close(); }

bool TIEFileBuffer::AllocateFile(const std::string& Prefix, std::int64_t Size) {
  Close();
  // The upper limit keeps Size + RequiredHeadroom in the next test from overflowing 64 bits.
  if (Size < 0 || Size > std::numeric_limits<std::int64_t>::max() - RequiredHeadroom) return false;
  const std::wstring Directory = IETempDirectory.empty() ? platform::TempDirectory() : IETempDirectory;
  if (FreeBytesOfVolume(Directory) < Size + RequiredHeadroom) return false;
  std::wstring Name = MakeTempFileName(Prefix, Directory);
  try {
    // The stream stays local until it has its full size, so a failure in SetSize destroys it and
    // leaves the store without a file.
    auto Stream = std::make_unique<TIETemporaryFileStream>(Name);
    Stream->SetSize(Size);
    FTempStream = std::move(Stream);
  } catch (const std::exception&) {
    // A stream that was created deleted its file when it went.
    return false;
  }
  FFileName = std::move(Name);
  return true;
}

void TIEFileBuffer::SetFileSize(std::int64_t Size) {
  if (FTempStream == nullptr) return;
  // The stream would cut the file at its current position instead.
  if (Size < 0) throw EInOutError("Invalid file size " + IntToStr(Size));
  FTempStream->SetSize(Size);
}

void* TIEFileBuffer::MapView(std::uint8_t Access, std::int64_t Size, std::int64_t Position) {
  // A buffer shorter than asked for would be overrun by its user, so sizes
  // beyond 32 bits are refused rather than cut.
  if (Size < 0 || Size > std::int64_t{std::numeric_limits<std::uint32_t>::max()} || Position < 0) return nullptr;
  const std::size_t Count = static_cast<std::size_t>(Size);
  // A Size of 0 still yields a distinct address that UnmapView can find. Without ieViewRead the
  // bytes are uninitialised, so a write-only view must be filled completely before it is unmapped.
  std::unique_ptr<std::uint8_t[]> Buffer(new (std::nothrow) std::uint8_t[Count]);
  if (Buffer == nullptr) return nullptr;
  if (FTempStream != nullptr && (Access & ieViewRead) != 0) {
    const std::size_t Got = ReadAt(*FTempStream, Position, Buffer.get(), Count);
    // A view of 100 bytes at position 950 of a 1000-byte file gets 50 bytes from the file and 50
    // zeros.
    std::fill(Buffer.get() + Got, Buffer.get() + Count, std::uint8_t{0});
  }
  // Taken before the buffer moves into the list. The address stays valid when FViews grows,
  // because only the owning pointers move.
  void* const Address = Buffer.get();
  try {
    FViews.push_back({Position, Size, std::move(Buffer), Access});
  } catch (const std::bad_alloc&) {
    // The buffer is freed with the temporary view that owned it, so nothing leaks.
    return nullptr;
  }
  return Address;
}

bool TIEFileBuffer::UnmapView(void* Buffer) {
  const std::int32_t Index = FindView(Buffer);
  if (Index < 0) return false;
  // The view leaves the list before the write, so it is released even when the write fails.
  const TIEMappedView View = std::move(FViews[static_cast<std::size_t>(Index)]);
  FViews.erase(FViews.begin() + Index);
  if (FTempStream == nullptr || (View.Access & ieViewWrite) == 0) return true;
  return WriteAt(*FTempStream, View.Position, View.Buffer.get(), static_cast<std::size_t>(View.Size));
}

bool TIEFileBuffer::UnmapAll() {
  // Without a file the views stay mapped and their buffers remain valid.
  if (FTempStream == nullptr) return true;
  // The loop calls UnmapView before it looks at this flag, so one failed write does not keep the
  // other views from being written.
  bool AllWritten = true;
  while (!FViews.empty()) AllWritten = UnmapView(FViews.back().Buffer.get()) && AllWritten;
  return AllWritten;
}

std::int32_t TIEFileBuffer::FindView(const void* Buffer) const {
  const auto Found = std::find_if(FViews.begin(), FViews.end(),
                                  [Buffer](const TIEMappedView& View) { return View.Buffer.get() == Buffer; });
  return Found == FViews.end() ? -1 : static_cast<std::int32_t>(Found - FViews.begin());
}

bool TIEFileBuffer::CopyTo(TIEFileBuffer& Dest, std::int64_t Size, std::int64_t Position) {
  if (FTempStream == nullptr || Dest.FTempStream == nullptr) return false;
  bool Written = UnmapAll();
  Written = Dest.UnmapAll() && Written;
  // The last test keeps Position + Done from overflowing in the loop. The views are already
  // unmapped when a bad range is refused.
  if (!Written || Size < 0 || Position < 0 || Position > std::numeric_limits<std::int64_t>::max() - Size) return false;
  // Copying a range onto itself changes nothing (and one stream cannot be at
  // two positions).
  if (&Dest == this) return true;
  std::unique_ptr<std::uint8_t[]> Chunk(new (std::nothrow) std::uint8_t[std::min(Size, CopyChunkSize)]);
  if (Chunk == nullptr) return false;
  // A Size of 2,500,000 goes in steps of 1,048,576, 1,048,576 and 402,848 bytes.
  for (std::int64_t Done = 0; Done < Size;) {
    const std::size_t Step = static_cast<std::size_t>(std::min(Size - Done, CopyChunkSize));
    // Unlike in MapView, a range that runs past the end of this file is an error; the chunks
    // copied before it stay in Dest.
    if (ReadAt(*FTempStream, Position + Done, Chunk.get(), Step) != Step ||
        !WriteAt(*Dest.FTempStream, Position + Done, Chunk.get(), Step)) {
      return false;
    }
    Done += static_cast<std::int64_t>(Step);
  }
  return true;
}

void TIEFileBuffer::Close() {
  if (FTempStream == nullptr) return;
  // The views are dropped, not written back: the file goes with them.
  FViews.clear();
  // The handle closes first, and the name is kept until RemoveTemporaryFileName has used it.
  FTempStream.reset();
  platform::RemoveTemporaryFileName(FFileName);
  FFileName.clear();
}
