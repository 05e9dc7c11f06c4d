// Without the Windows locale the names are the C locale's.
#include "pscreationdate.h"

std::string LocaleShortDayName(std::int32_t DayOfWeek) {
  static const char* const Names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return Names[DayOfWeek % 7];
}

std::string LocaleShortMonthName(std::int32_t Month) {
  static const char* const Names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return Names[(Month - 1) % 12];
}
