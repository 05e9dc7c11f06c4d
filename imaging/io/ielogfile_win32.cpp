/*
 * Formats the current local time as a short date and a time without seconds, in the user's
 * regional settings, joined by one space.
 */
#include <windows.h>

#include "ielogfile.h"

namespace {

std::string DatePart() {
  char Text[128];
  // The length includes the terminating null, so one is taken off; 0 means failure and gives an
  // empty part.
  const int Length = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, Text, sizeof Text);
  return Length > 0 ? std::string(Text, static_cast<std::size_t>(Length - 1)) : std::string();
}

std::string TimePart() {
  char Text[128];
  const int Length = GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, Text, sizeof Text);
  return Length > 0 ? std::string(Text, static_cast<std::size_t>(Length - 1)) : std::string();
}

}  // namespace

std::string LocalDateTimeText() { return DatePart() + " " + TimePart(); }
