/*
 * Reads the local clock, undoing the C library's offsets: years since 1900, months from 0.
 */
#include <ctime>

#include "iedatetime.h"

TIEDateTime IELocalNow() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec};
}
