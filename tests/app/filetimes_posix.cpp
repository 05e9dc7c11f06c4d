/*
 * Turns the local time into a time_t and writes it to the file, throwing when that fails.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <stdexcept>

#include "filetimes.h"

void SetFileLastWriteTime(const std::wstring& FileName, const platform::TLocalDateTime& Time) {
  std::tm Local{};
  Local.tm_year = Time.Year - 1900;
  Local.tm_mon = Time.Month - 1;
  Local.tm_mday = Time.Day;
  Local.tm_hour = Time.Hour;
  Local.tm_min = Time.Minute;
  Local.tm_sec = Time.Second;
  // -1 lets mktime work out whether daylight saving time applied on that date.
  Local.tm_isdst = -1;
  const std::time_t Written = std::mktime(&Local);
  const timespec Times[2] = {{Written, 0}, {Written, 0}};
  if (utimensat(AT_FDCWD, platform::WideToAnsi(FileName).c_str(), Times, 0) != 0)
    throw std::runtime_error("cannot date " + platform::WideToAnsi(FileName));
}
