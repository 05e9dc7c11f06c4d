/*
 * Builds the log's time stamp with strftime, whose zero return gives an empty string.
 */
#include <ctime>

#include "ielogfile.h"

std::string LocalDateTimeText() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  char Text[128];
  const std::size_t Length = std::strftime(Text, sizeof Text, "%x %H:%M", &Local);
  return std::string(Text, Length);
}
