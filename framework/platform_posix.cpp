/*
 * Carries out the platform services on POSIX with system calls and the C library. A wide file name
 * becomes UTF-8 through NativeName before it reaches the system, and a THandle is simply a file
 * descriptor. Most failures come back as -1 or false with the cause left in errno, which
 * LastErrorMessage and LastFileFailure read afterwards, so a caller must ask before another call
 * changes it. Where POSIX has no counterpart, such as locale ids or desktop colours, fixed answers
 * stand in.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform.h"

namespace platform {

// File names and 8-bit texts are UTF-8 here.
std::string WideToAnsi(const std::wstring& Text) {
  std::string Out;
  for (const wchar_t W : Text) {
    const std::uint32_t C = static_cast<std::uint32_t>(W);
    if (C < 0x80) {
      Out += static_cast<char>(C);
    } else if (C < 0x800) {
      // Two bytes for 0x80 to 0x7FF: 0xE9 has upper bits 3 and lower six bits 0x29, giving 0xC3
      // 0xA9.
      Out += static_cast<char>(0xC0 | (C >> 6));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
      Out += static_cast<char>(0xE0 | (C >> 12));
      Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | ((C >> 18) & 0x07));
      Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
      Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Out;
}

std::wstring AnsiToWide(const std::string& Text) {
  std::wstring Out;
  for (std::size_t I = 0; I < Text.size();) {
    const unsigned char Lead = static_cast<unsigned char>(Text[I]);
    // The lead byte tells how many bytes follow; 0x80 to 0xBF can only continue a sequence, so as
    // a lead it gets -1.
    const int Extra = Lead < 0x80 ? 0 : Lead >= 0xF0 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC0 ? 1 : -1;
    // More than Extra bytes must remain, counting the lead. A final 0xC3 has one byte left and
    // needs two, so it yields one replacement character, and decoding resumes at the next byte.
    if (Extra < 0 || Text.size() - I <= static_cast<std::size_t>(Extra)) {
      Out += L'\xFFFD';  // a stray or truncated sequence
      ++I;
      continue;
    }
    // The mask drops the length marker of the lead: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. 0xC3 0xA9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    std::uint32_t C = Extra == 0 ? Lead : Lead & (0x3F >> Extra);
    for (int K = 1; K <= Extra; ++K) C = (C << 6) | (static_cast<unsigned char>(Text[I + K]) & 0x3F);
    Out += static_cast<wchar_t>(C);
    I += Extra + 1;
  }
  return Out;
}

namespace {

std::string NativeName(const std::wstring& FileName) { return WideToAnsi(FileName); }

}  // namespace

THandle FileCreate(const std::wstring& FileName) {
  // open answers -1 on failure, which is the value of InvalidHandle, so the result needs no
  // translation.
  return open(NativeName(FileName).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

THandle FileOpen(const std::wstring& FileName, std::uint16_t Mode) {
  static const int Access[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  // The first test also keeps the index into Access within its three entries. Mode 0x42 passes
  // with access 2 and sharing 4; 0x43 and 0x50 are refused.
  if ((Mode & 3) > 2 || (Mode & 0xF0) > 0x40) return InvalidHandle;
  // POSIX has no sharing modes; the sharing bits are checked, not applied.
  return open(NativeName(FileName).c_str(), Access[Mode & 3] | O_CLOEXEC);
}

std::int32_t FileRead(THandle Handle, void* Buffer, std::int32_t Count) {
  if (Count < 0) return -1;
  std::int32_t Done = 0;
  while (Done < Count) {
    // read may deliver less than asked, so the loop goes on until Count bytes are in or the file
    // ends.
    const ssize_t N = read(static_cast<int>(Handle), static_cast<char*>(Buffer) + Done, Count - Done);
    if (N < 0 && errno == EINTR) continue;
    // An error after some bytes reports those bytes; -1 means that nothing was transferred.
    if (N < 0) return Done > 0 ? Done : -1;
    if (N == 0) break;
    Done += static_cast<std::int32_t>(N);
  }
  return Done;
}

std::int32_t FileWrite(THandle Handle, const void* Buffer, std::int32_t Count) {
  if (Count < 0) return -1;
  std::int32_t Done = 0;
  while (Done < Count) {
    const ssize_t N = write(static_cast<int>(Handle), static_cast<const char*>(Buffer) + Done, Count - Done);
    if (N < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure too, or the loop could spin without progress.
    if (N <= 0) return Done > 0 ? Done : -1;
    Done += static_cast<std::int32_t>(N);
  }
  return Done;
}

std::int64_t FileSeek(THandle Handle, std::int64_t Offset, TFileSeekOrigin Origin) {
  // Indexed by TFileSeekOrigin, so the order must follow its enumerators.
  static const int Whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return lseek(static_cast<int>(Handle), Offset, Whence[static_cast<int>(Origin)]);
}

bool FileTruncate(THandle Handle) {
  // ftruncate wants a length, so the current position is read first with a seek of 0 bytes; a
  // handle that cannot seek gives false.
  const off_t Position = lseek(static_cast<int>(Handle), 0, SEEK_CUR);
  return Position >= 0 && ftruncate(static_cast<int>(Handle), Position) == 0;
}

void FileClose(THandle Handle) { close(static_cast<int>(Handle)); }

bool FileExists(const std::wstring& FileName) {
  struct stat Info;
  return stat(NativeName(FileName).c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool RemoveFile(const std::wstring& FileName) { return unlink(NativeName(FileName).c_str()) == 0; }

THandle FileCreateNew(const std::wstring& FileName) {
  // O_EXCL joins the check for an existing name and the creation in one step, so two callers
  // cannot both make the file.
  return open(NativeName(FileName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool MoveFileReplacing(const std::wstring& Source, const std::wstring& Target) {
  const std::string From = NativeName(Source);
  const std::string To = NativeName(Target);
  struct stat Replaced;
  // Only a regular file is checked and gives its permissions; a directory as Target is left to
  // rename, which will not put a file in its place.
  if (stat(To.c_str(), &Replaced) == 0 && S_ISREG(Replaced.st_mode)) {
    // A rename needs only the folder to be writable; a read-only file stays,
    // as Windows keeps it.
    if ((Replaced.st_mode & 0222) == 0) {
      // Nothing has failed in the system yet, so the error is set by hand for LastFileFailure to
      // answer AccessDenied.
      errno = EACCES;
      return false;
    }
    // Done before the rename, so the new file never stands under the target's name with other
    // permissions, and a failure here leaves Target untouched. The mask strips the file type from
    // st_mode.
    if (chmod(From.c_str(), Replaced.st_mode & 07777) != 0) return false;
  }
  return rename(From.c_str(), To.c_str()) == 0;
}

bool DirectoryExists(const std::wstring& Path) {
  struct stat Info;
  return stat(NativeName(Path).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool CreateDir(const std::wstring& Path) { return mkdir(NativeName(Path).c_str(), 0755) == 0; }

bool RemoveDir(const std::wstring& Path) { return rmdir(NativeName(Path).c_str()) == 0; }

std::wstring ExpandFileName(const std::wstring& FileName) {
  if (!FileName.empty() && FileName[0] == L'/') return FileName;
  char Cwd[PATH_MAX];
  // Without a current directory to prepend, the name comes back as it was given.
  if (getcwd(Cwd, sizeof Cwd) == nullptr) return FileName;
  return AnsiToWide(Cwd) + L"/" + FileName;
}

std::int64_t FileSizeByName(const std::wstring& FileName) {
  struct stat Info;
  if (stat(NativeName(FileName).c_str(), &Info) != 0) return -1;
  return Info.st_size;
}

bool FileLastWriteTime(THandle Handle, TLocalDateTime& Time) {
  struct stat Info;
  if (fstat(static_cast<int>(Handle), &Info) != 0) return false;
  std::tm Local{};
  if (localtime_r(&Info.st_mtime, &Local) == nullptr) return false;
  // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  Time = {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec};
  return true;
}

std::wstring TempDirectory() {
  const char* FromEnvironment = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also means back() below always has a character to read.
  std::string Directory = FromEnvironment != nullptr && *FromEnvironment != '\0' ? FromEnvironment : "/tmp";
  if (Directory.back() != '/') Directory += '/';
  return AnsiToWide(Directory);
}

std::int64_t DiskFreeBytes(const std::wstring& Directory) {
  struct statvfs Info;
  if (statvfs(NativeName(Directory).c_str(), &Info) != 0) return -1;
  constexpr std::int64_t Most = std::numeric_limits<std::int64_t>::max();
  // f_bavail counts in units of f_frsize; a size of 0 is taken as 1 so that the division below is
  // defined.
  const std::uint64_t BlockSize = Info.f_frsize != 0 ? Info.f_frsize : 1;
  // Compared by division, since the product itself could overflow; too large a volume is reported
  // as the largest signed value.
  if (Info.f_bavail > static_cast<std::uint64_t>(Most) / BlockSize) return Most;
  return static_cast<std::int64_t>(Info.f_bavail * BlockSize);
}

THandle CreateTemporaryFile(const std::wstring& FileName) {
  const std::string Name = NativeName(FileName);
  const int Handle = open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (Handle < 0) return InvalidHandle;
  // Without a name the file lives exactly as long as its descriptor, even when
  // the process is killed.
  if (unlink(Name.c_str()) != 0) {
    // close may overwrite errno, so unlink's error is kept for the caller.
    const int Error = errno;
    close(Handle);
    errno = Error;
    return InvalidHandle;
  }
  return Handle;
}

void RemoveTemporaryFileName(const std::wstring& /*FileName*/) {}

std::int64_t PhysicalMemory(bool Available) {
  const long Pages = sysconf(Available ? _SC_AVPHYS_PAGES : _SC_PHYS_PAGES);
  const long PageSize = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 for a value it does not know, which becomes the 0 the header promises.
  if (Pages <= 0 || PageSize <= 0) return 0;
  return static_cast<std::int64_t>(Pages) * PageSize;
}

// calloc(0) may answer nullptr; a global block of 0 bytes is still a block.
void* AllocGlobalZero(std::size_t Size) { return std::calloc(Size != 0 ? Size : 1, 1); }

void FreeGlobalZero(void* Block) { std::free(Block); }

void AdviseLargeBlock(void* Block, std::size_t Size) {
#ifdef MADV_HUGEPAGE
  // Only whole huge pages inside the block can be advised.
  constexpr std::uintptr_t HugePage = 2u << 20;
  // Start is rounded up and End down to 2 MB. A block at 0x300000 of 0x500000 bytes gives 0x400000
  // to 0x800000, two whole huge pages.
  const std::uintptr_t Start = (reinterpret_cast<std::uintptr_t>(Block) + HugePage - 1) & ~(HugePage - 1);
  const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Block) + Size) & ~(HugePage - 1);
  // A block that spans no whole huge page is left alone. The result is ignored, as the advice
  // changes only speed.
  if (End > Start) ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
#else
  (void)Block;
  (void)Size;
#endif
}

std::string LastErrorMessage() { return std::strerror(errno); }

TFileFailure LastFileFailure() {
  switch (errno) {
    case ENOSPC:
    // A used-up quota counts as a full disk, since freeing space helps in both cases.
    case EDQUOT: return TFileFailure::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return TFileFailure::AccessDenied;
    default: return TFileFailure::Other;
  }
}

char LocaleDecimalSeparator() { return '.'; }
char LocaleThousandSeparator() { return ','; }

// POSIX locales carry no Windows locale id.
std::uint32_t ThreadLocaleId() { return 0; }

// Without a desktop, the classic Windows scheme, from COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30).
std::uint32_t SystemColorRGB(int Index) {
  static const std::uint32_t Classic[] = {
      0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xC8D0D4,
      0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040,
      0xC8D0D4, 0x000000, 0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0x6A240A, 0xC8D0D4};
  if (Index < 0 || Index >= static_cast<int>(sizeof Classic / sizeof Classic[0])) return 0;
  return Classic[Index];
}

std::uint32_t TickCount() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  // The monotonic clock does not jump when the time of day is set. The cast keeps the low 32 bits,
  // which gives the wrap at 2^32; 12 s and 345000000 ns give 12345.
  return static_cast<std::uint32_t>(Now.tv_sec * 1000u + Now.tv_nsec / 1000000);
}

void Sleep(std::uint32_t Milliseconds) { usleep(static_cast<useconds_t>(Milliseconds) * 1000); }

}  // namespace platform
