/*
 * Converts the local time to UTC and writes it to an existing file, throwing if any step fails.
 */
#include <windows.h>

#include <stdexcept>

#include "filetimes.h"

void SetFileLastWriteTime(const std::wstring& FileName, const platform::TLocalDateTime& Time) {
  SYSTEMTIME Local{};
  Local.wYear = static_cast<WORD>(Time.Year);
  Local.wMonth = static_cast<WORD>(Time.Month);
  Local.wDay = static_cast<WORD>(Time.Day);
  Local.wHour = static_cast<WORD>(Time.Hour);
  Local.wMinute = static_cast<WORD>(Time.Minute);
  Local.wSecond = static_cast<WORD>(Time.Second);
  SYSTEMTIME Universal;
  FILETIME Written;
  const HANDLE File = CreateFileW(FileName.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Each step runs only if the one before it succeeded, so SetFileTime never gets an invalid
  // handle. The null times leave creation and access dates alone.
  const bool Done = File != INVALID_HANDLE_VALUE && TzSpecificLocalTimeToSystemTime(nullptr, &Local, &Universal) &&
                    SystemTimeToFileTime(&Universal, &Written) && SetFileTime(File, nullptr, nullptr, &Written);
  // Closed before the throw, so a failure leaks no handle.
  if (File != INVALID_HANDLE_VALUE) CloseHandle(File);
  if (!Done) throw std::runtime_error("cannot date " + platform::WideToAnsi(FileName));
}
