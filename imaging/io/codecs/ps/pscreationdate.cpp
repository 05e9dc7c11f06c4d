/*
 * Formats a time as the creation date text of a PostScript header, working out the weekday by
 * arithmetic from the date and taking the names from the locale functions.
 */
#include "pscreationdate.h"

#include <cstdio>

namespace {

// 0 for Sunday, in the proleptic Gregorian calendar.
std::int32_t DayOfWeek(std::int32_t Year, std::int32_t Month, std::int32_t Day) {
  // Counting the year from March puts the leap day at its end.
  const std::int32_t MarchYear = Month <= 2 ? Year - 1 : Year;
  // Division truncates towards zero, so negative years are shifted first: -1 gives era -1, not 0.
  const std::int32_t Era = (MarchYear >= 0 ? MarchYear : MarchYear - 399) / 400;
  const std::int32_t YearOfEra = MarchYear - Era * 400;
  // With months counted from March, 1 March is day 0 and 1 April is (153 + 2) / 5 = 31.
  const std::int32_t DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
  const std::int32_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  const std::int64_t DaysSinceEpoch = static_cast<std::int64_t>(Era) * 146097 + DayOfEra - 719468;
  // 1 January 1970 was a Thursday.
  const std::int64_t Weekday = (DaysSinceEpoch + 4) % 7;
  // The remainder keeps the sign of the dividend: five days before the epoch gives -1 and so 6, a
  // Saturday.
  return static_cast<std::int32_t>(Weekday < 0 ? Weekday + 7 : Weekday);
}

std::string TwoDigits(std::int32_t Value) {
  char Text[16];
  std::snprintf(Text, sizeof(Text), "%02d", static_cast<int>(Value));
  return Text;
}

}  // namespace

std::string FormatPsCreationDate(const TIEDateTime& Time) {
  return LocaleShortDayName(DayOfWeek(Time.Year, Time.Month, Time.Day)) + " " + LocaleShortMonthName(Time.Month) + " " +
         TwoDigits(Time.Day) + " " + TwoDigits(Time.Hour) + ":" + TwoDigits(Time.Minute) + ":" +
         TwoDigits(Time.Second) + " " + std::to_string(Time.Year);
}
