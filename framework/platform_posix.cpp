#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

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
    const int Extra = Lead < 0x80 ? 0 : Lead >= 0xF0 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC0 ? 1 : -1;
    if (Extra < 0 || Text.size() - I <= static_cast<std::size_t>(Extra)) {
      Out += L'\xFFFD';  // a stray or truncated sequence
      ++I;
      continue;
    }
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
  return open(NativeName(FileName).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

THandle FileOpen(const std::wstring& FileName, std::uint16_t Mode) {
  static const int Access[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  if ((Mode & 3) > 2 || (Mode & 0xF0) > 0x40) return InvalidHandle;
  // POSIX has no sharing modes; the sharing bits are checked, not applied.
  return open(NativeName(FileName).c_str(), Access[Mode & 3] | O_CLOEXEC);
}

std::int32_t FileRead(THandle Handle, void* Buffer, std::int32_t Count) {
  if (Count < 0) return -1;
  std::int32_t Done = 0;
  while (Done < Count) {
    const ssize_t N = read(static_cast<int>(Handle), static_cast<char*>(Buffer) + Done, Count - Done);
    if (N < 0 && errno == EINTR) continue;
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
    if (N <= 0) return Done > 0 ? Done : -1;
    Done += static_cast<std::int32_t>(N);
  }
  return Done;
}

std::int64_t FileSeek(THandle Handle, std::int64_t Offset, TFileSeekOrigin Origin) {
  static const int Whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return lseek(static_cast<int>(Handle), Offset, Whence[static_cast<int>(Origin)]);
}

bool FileTruncate(THandle Handle) {
  const off_t Position = lseek(static_cast<int>(Handle), 0, SEEK_CUR);
  return Position >= 0 && ftruncate(static_cast<int>(Handle), Position) == 0;
}

void FileClose(THandle Handle) { close(static_cast<int>(Handle)); }

bool FileExists(const std::wstring& FileName) {
  struct stat Info;
  return stat(NativeName(FileName).c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool RemoveFile(const std::wstring& FileName) { return unlink(NativeName(FileName).c_str()) == 0; }

bool DirectoryExists(const std::wstring& Path) {
  struct stat Info;
  return stat(NativeName(Path).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool CreateDir(const std::wstring& Path) { return mkdir(NativeName(Path).c_str(), 0755) == 0; }

bool RemoveDir(const std::wstring& Path) { return rmdir(NativeName(Path).c_str()) == 0; }

std::wstring ExpandFileName(const std::wstring& FileName) {
  if (!FileName.empty() && FileName[0] == L'/') return FileName;
  char Cwd[PATH_MAX];
  if (getcwd(Cwd, sizeof Cwd) == nullptr) return FileName;
  return AnsiToWide(Cwd) + L"/" + FileName;
}

std::int64_t FileSizeByName(const std::wstring& FileName) {
  struct stat Info;
  if (stat(NativeName(FileName).c_str(), &Info) != 0) return -1;
  return Info.st_size;
}

std::string LastErrorMessage() { return std::strerror(errno); }

char LocaleDecimalSeparator() { return '.'; }
char LocaleThousandSeparator() { return ','; }

// POSIX locales carry no Windows locale id.
std::uint32_t ThreadLocaleId() { return 0; }

std::uint32_t TickCount() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<std::uint32_t>(Now.tv_sec * 1000u + Now.tv_nsec / 1000000);
}

void Sleep(std::uint32_t Milliseconds) { usleep(static_cast<useconds_t>(Milliseconds) * 1000); }

}  // namespace platform
