/*
 * Asks Windows for the short day and month names of the user's locale; a failed query gives an
 * empty name, and day 7 wraps around to Sunday like day 0.
 */
#include <windows.h>

#include "pscreationdate.h"

namespace {

std::string LocaleText(LCTYPE Item) {
  char Text[80] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, Item, Text, sizeof(Text)) == 0) return std::string();
  return Text;
}

}  // namespace

std::string LocaleShortDayName(std::int32_t DayOfWeek) {
  // The system numbers the days from Monday.
  return LocaleText(LOCALE_SABBREVDAYNAME1 + static_cast<LCTYPE>((DayOfWeek + 6) % 7));
}

std::string LocaleShortMonthName(std::int32_t Month) {
  return LocaleText(LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>((Month - 1) % 12));
}
