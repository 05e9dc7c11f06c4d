/*
 * Carries out the platform services on Windows through the Win32 API, passing file names as wide
 * text without conversion. A THandle is the system's HANDLE held as an integer, and AsHandle and
 * FromHandle cast between the two. Failures are turned into -1, false, 0 or an empty text, while
 * the cause stays in the thread's last error. LastErrorMessage and LastFileFailure read it from
 * there, so they must be called before another system call replaces it.
 */
#include <windows.h>

#include "platform.h"

namespace platform {

namespace {

HANDLE AsHandle(THandle Handle) { return reinterpret_cast<HANDLE>(Handle); }
// INVALID_HANDLE_VALUE is -1 as a pointer, so a failed CreateFileW becomes InvalidHandle by the
// cast alone.
THandle FromHandle(HANDLE Handle) { return reinterpret_cast<THandle>(Handle); }

}  // namespace

THandle FileCreate(const std::wstring& FileName) {
  return FromHandle(CreateFileW(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

THandle FileOpen(const std::wstring& FileName, std::uint16_t Mode) {
  static const DWORD Access[3] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  // Indexed by bits 4 to 7 of Mode: 0x20 selects entry 2, so others may read.
  static const DWORD Sharing[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
  // Keeps both table indexes in range: access at most 2, sharing at most 4.
  if ((Mode & 3) > 2 || (Mode & 0xF0) > 0x40) return InvalidHandle;
  return FromHandle(CreateFileW(FileName.c_str(), Access[Mode & 3], Sharing[(Mode & 0xF0) >> 4], nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::int32_t FileRead(THandle Handle, void* Buffer, std::int32_t Count) {
  DWORD Done = 0;
  // Count is tested before the cast, which would turn -1 into 4294967295. At the end of a file
  // ReadFile succeeds with 0 bytes, so the result is 0 and not -1.
  if (Count < 0 || !ReadFile(AsHandle(Handle), Buffer, static_cast<DWORD>(Count), &Done, nullptr)) return -1;
  return static_cast<std::int32_t>(Done);
}

std::int32_t FileWrite(THandle Handle, const void* Buffer, std::int32_t Count) {
  DWORD Done = 0;
  if (Count < 0 || !WriteFile(AsHandle(Handle), Buffer, static_cast<DWORD>(Count), &Done, nullptr)) return -1;
  return static_cast<std::int32_t>(Done);
}

std::int64_t FileSeek(THandle Handle, std::int64_t Offset, TFileSeekOrigin Origin) {
  LARGE_INTEGER Distance, NewPosition;
  Distance.QuadPart = Offset;
  // The values 0, 1 and 2 of TFileSeekOrigin equal FILE_BEGIN, FILE_CURRENT and FILE_END, so its
  // enumerators must keep their order.
  if (!SetFilePointerEx(AsHandle(Handle), Distance, &NewPosition, static_cast<DWORD>(Origin))) return -1;
  return NewPosition.QuadPart;
}

bool FileTruncate(THandle Handle) { return SetEndOfFile(AsHandle(Handle)) != 0; }

void FileClose(THandle Handle) { CloseHandle(AsHandle(Handle)); }

bool FileExists(const std::wstring& FileName) {
  const DWORD Attributes = GetFileAttributesW(FileName.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RemoveFile(const std::wstring& FileName) { return DeleteFileW(FileName.c_str()) != 0; }

THandle FileCreateNew(const std::wstring& FileName) {
  // CREATE_NEW fails when the name is taken, so the check and the creation are one step.
  return FromHandle(CreateFileW(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool MoveFileReplacing(const std::wstring& Source, const std::wstring& Target) {
  // Windows refuses to replace a read-only file; Wine replaces it, so the
  // rule is kept here too.
  const DWORD Attributes = GetFileAttributesW(Target.c_str());
  // A directory may carry the read-only attribute too; it is left to MoveFileExW, which does not
  // replace directories.
  if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // Set by hand, as no system call has failed, so that LastFileFailure answers AccessDenied.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy and a
  // delete.
  return MoveFileExW(Source.c_str(), Target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool DirectoryExists(const std::wstring& Path) {
  const DWORD Attributes = GetFileAttributesW(Path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing name would pass
  // for a directory.
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateDir(const std::wstring& Path) { return CreateDirectoryW(Path.c_str(), nullptr) != 0; }

bool RemoveDir(const std::wstring& Path) { return RemoveDirectoryW(Path.c_str()) != 0; }

std::wstring ExpandFileName(const std::wstring& FileName) {
  wchar_t* FilePart = nullptr;
  // Asked with no buffer, the call returns the size with the terminator; the second call returns
  // the length without it. A full name of 8 characters gives 9, then 8.
  const DWORD Needed = GetFullPathNameW(FileName.c_str(), 0, nullptr, &FilePart);
  if (Needed == 0) return FileName;
  std::wstring Full(Needed, L'\0');
  const DWORD Length = GetFullPathNameW(FileName.c_str(), Needed, Full.data(), &FilePart);
  // The current directory may change between the calls. A Length of Needed or more means the text
  // did not fit, so the result is emptied and FileName is returned instead.
  Full.resize(Length < Needed ? Length : 0);
  return Full.empty() ? FileName : Full;
}

std::int64_t FileSizeByName(const std::wstring& FileName) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!GetFileAttributesExW(FileName.c_str(), GetFileExInfoStandard, &Data)) return -1;
  // The high half is widened before the shift, or its bits would be lost: halves 1 and 5 give
  // 4294967301.
  return (static_cast<std::int64_t>(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow;
}

bool FileLastWriteTime(THandle Handle, TLocalDateTime& Time) {
  FILETIME Written;
  SYSTEMTIME Universal;
  SYSTEMTIME Local;
  // File times are UTC. Converting through SYSTEMTIME applies daylight saving as of the file's
  // date, not today's; each call feeds the next, so the order matters.
  if (!GetFileTime(AsHandle(Handle), nullptr, nullptr, &Written) || !FileTimeToSystemTime(&Written, &Universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &Universal, &Local))
    return false;
  Time = {Local.wYear, Local.wMonth, Local.wDay, Local.wHour, Local.wMinute, Local.wSecond};
  return true;
}

std::wstring TempDirectory() {
  wchar_t Path[MAX_PATH + 1];
  const DWORD Length = GetTempPathW(MAX_PATH + 1, Path);
  // A result above MAX_PATH is the size needed and not a length, and 0 is a failure; both give an
  // empty text.
  return Length > 0 && Length <= MAX_PATH ? std::wstring(Path, Length) : std::wstring();
}

std::int64_t DiskFreeBytes(const std::wstring& Directory) {
  ULARGE_INTEGER FreeToCaller;
  if (!GetDiskFreeSpaceExW(Directory.c_str(), &FreeToCaller, nullptr, nullptr)) return -1;
  constexpr ULONGLONG Most = 0x7FFFFFFFFFFFFFFFull;
  // Capped so that a huge count cannot turn negative and be taken for the -1 of a failure.
  return static_cast<std::int64_t>(FreeToCaller.QuadPart < Most ? FreeToCaller.QuadPart : Most);
}

THandle CreateTemporaryFile(const std::wstring& FileName) {
  // DELETE_ON_CLOSE leaves the removal to the system, which closes the handles of a killed process
  // as well.
  return FromHandle(CreateFileW(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

void RemoveTemporaryFileName(const std::wstring& FileName) { DeleteFileW(FileName.c_str()); }

std::int64_t PhysicalMemory(bool Available) {
  MEMORYSTATUSEX Status;
  // The call fails unless the structure's size is filled in first.
  Status.dwLength = sizeof Status;
  if (!GlobalMemoryStatusEx(&Status)) return 0;
  const DWORDLONG Bytes = Available ? Status.ullAvailPhys : Status.ullTotalPhys;
  constexpr DWORDLONG Most = 0x7FFFFFFFFFFFFFFFull;
  return static_cast<std::int64_t>(Bytes < Most ? Bytes : Most);
}

// A fixed global block's handle is its address.
void* AllocGlobalZero(std::size_t Size) { return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, Size); }

void FreeGlobalZero(void* Block) {
  if (Block != nullptr) GlobalFree(Block);
}

// Large pages need the lock-pages privilege, which ordinary users lack.
void AdviseLargeBlock(void*, std::size_t) {}

std::string LastErrorMessage() {
  // Read first, before FormatMessageA or another call can replace it.
  const DWORD Code = GetLastError();
  char* Text = nullptr;
  const DWORD Length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, Code, 0, reinterpret_cast<char*>(&Text), 0, nullptr);
  // When no text is found, Text stays nullptr and Length 0, giving an empty message.
  std::string Message(Text ? Text : "", Length);
  LocalFree(Text);
  while (!Message.empty() && (Message.back() == '\n' || Message.back() == '\r' || Message.back() == ' ')) {
    Message.pop_back();
  }
  return Message;
}

TFileFailure LastFileFailure() {
  switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return TFileFailure::DiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return TFileFailure::AccessDenied;
    default: return TFileFailure::Other;
  }
}

std::string WideToAnsi(const std::wstring& Text) {
  // The conversion call treats a length of 0 as an error, so empty text is answered here.
  if (Text.empty()) return {};
  const int Needed =
      WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  std::string Out(Needed, '\0');
  WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Needed, nullptr, nullptr);
  return Out;
}

std::wstring AnsiToWide(const std::string& Text) {
  if (Text.empty()) return {};
  const int Needed = MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Out(Needed, L'\0');
  MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Needed);
  return Out;
}

namespace {

char LocaleChar(LCTYPE Item, char Default) {
  char Text[8] = {};
  // The count includes the terminator, so 1 means an empty separator and 0 a failure; both give
  // Default. Of a longer separator only the first character is used.
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, Item, Text, sizeof Text) > 1 ? Text[0] : Default;
}

}  // namespace

char LocaleDecimalSeparator() { return LocaleChar(LOCALE_SDECIMAL, '.'); }
char LocaleThousandSeparator() { return LocaleChar(LOCALE_STHOUSAND, ','); }

std::uint32_t ThreadLocaleId() { return GetThreadLocale(); }

std::uint32_t SystemColorRGB(int Index) { return GetSysColor(Index); }

std::uint32_t TickCount() { return GetTickCount(); }
// The leading :: is needed: a plain Sleep would find this function and call itself without end.
void Sleep(std::uint32_t Milliseconds) { ::Sleep(Milliseconds); }

}  // namespace platform
