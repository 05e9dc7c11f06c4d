// The operating-system services that platform-free code may use. One
// implementation per platform (Win32 and POSIX); nothing else includes the
// system headers for these services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using THandle = std::intptr_t;
constexpr THandle InvalidHandle = -1;

enum class TFileSeekOrigin : std::uint8_t { Beginning, Current, End };

// Creates or truncates a file for reading and writing, not shared.
THandle FileCreate(const std::wstring& FileName);
// Opens an existing file; Mode's low two bits choose the access (0 read,
// 1 write, 2 both) and bits 4 to 7 the sharing (0 and 1 none, 2 others may
// read, 3 others may write, 4 both). A mode outside that table gives an
// invalid handle without asking the system.
THandle FileOpen(const std::wstring& FileName, std::uint16_t Mode);
// Both return the bytes transferred, or -1 on failure.
std::int32_t FileRead(THandle Handle, void* Buffer, std::int32_t Count);
std::int32_t FileWrite(THandle Handle, const void* Buffer, std::int32_t Count);
// Returns the new position, or -1 on failure.
std::int64_t FileSeek(THandle Handle, std::int64_t Offset, TFileSeekOrigin Origin);
// Cuts or extends the file at its current position.
bool FileTruncate(THandle Handle);
void FileClose(THandle Handle);
bool FileExists(const std::wstring& FileName);
bool RemoveFile(const std::wstring& FileName);
// Creates a file that does not exist yet, for reading and writing, not shared;
// an invalid handle when the name is taken or the file cannot be made.
THandle FileCreateNew(const std::wstring& FileName);
// Puts the closed file Source in the place of Target in one step, replacing
// a file Target; both must be on one volume. False, with Target as it was,
// when Target is a directory, a read-only file (on POSIX: one that no one
// may write), or a file the system will not let go. On POSIX a replaced
// file's permissions pass to Source first.
bool MoveFileReplacing(const std::wstring& Source, const std::wstring& Target);

bool DirectoryExists(const std::wstring& Path);
bool CreateDir(const std::wstring& Path);
// Removes an empty directory.
bool RemoveDir(const std::wstring& Path);
// The full form of a relative name, without resolving links.
std::wstring ExpandFileName(const std::wstring& FileName);
// Size of a file in bytes, or -1 when it cannot be opened.
std::int64_t FileSizeByName(const std::wstring& FileName);
// A calendar date and time of the system's local time zone.
struct TLocalDateTime {
  std::int32_t Year;
  std::int32_t Month;  // 1..12
  std::int32_t Day;    // 1..31
  std::int32_t Hour;
  std::int32_t Minute;
  std::int32_t Second;
};
// The last-write time of an open file in local time, to the second (with the
// time zone's rules for that date); false when the system cannot tell.
bool FileLastWriteTime(THandle Handle, TLocalDateTime& Time);
constexpr wchar_t PathDelimiter =
#ifdef _WIN32
    L'\\';
#else
    L'/';
#endif

// The system's directory for temporary files, ending with a path delimiter.
std::wstring TempDirectory();
// Bytes the caller may still write on the volume that holds Directory; -1 when
// the system cannot tell (for example when Directory does not exist).
std::int64_t DiskFreeBytes(const std::wstring& Directory);
// Creates a new file (never one that exists) for reading and writing, not
// shared, that the system deletes when its handle closes, also when the process
// is killed. POSIX removes the name at once; Win32 keeps it while the file is open.
THandle CreateTemporaryFile(const std::wstring& FileName);
// Removes what a closed temporary file may have left under its name where the
// system keeps such names (Win32). Nothing on POSIX: the name went at creation
// and may since belong to another file.
void RemoveTemporaryFileName(const std::wstring& FileName);

// Total or available physical memory in bytes; 0 when the system does not tell.
std::int64_t PhysicalMemory(bool Available);
// Zero-filled memory from the system's global allocator (a fixed global block
// on Win32); nullptr when there is not enough. Released with FreeGlobalZero.
void* AllocGlobalZero(std::size_t Size);
void FreeGlobalZero(void* Block);
// A hint that Size bytes at Block (a large heap block, such as an image's
// pixels) are better backed by large pages, which cost far fewer page faults
// on first touch. Nothing where the system offers no such hint to every user.
void AdviseLargeBlock(void* Block, std::size_t Size);

// The system's text for its last error (the calling thread's).
std::string LastErrorMessage();
// What the last error (the calling thread's) says of a file that could not be
// made or written, where the user can do something about it.
enum class TFileFailure : std::uint8_t { Other, DiskFull, AccessDenied };
TFileFailure LastFileFailure();

// Conversions between wide text and the 8-bit text of the system's code page
// (Windows' ANSI code page, UTF-8 on POSIX systems).
std::string WideToAnsi(const std::wstring& Text);
std::wstring AnsiToWide(const std::string& Text);

// The user's locale.
char LocaleDecimalSeparator();
char LocaleThousandSeparator();
// Windows locale id of the thread (language in the low 10 bits, sub-language
// in the next 6); 0 when the system reports none.
std::uint32_t ThreadLocaleId();

// The system's colour of a display element (a COLOR_xxx index) as
// 0x00BBGGRR; 0 for an index the system does not know.
std::uint32_t SystemColorRGB(int Index);

// Milliseconds since some fixed point, wrapping at 2^32.
std::uint32_t TickCount();
void Sleep(std::uint32_t Milliseconds);

}  // namespace platform
