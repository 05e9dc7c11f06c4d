// The creation date of a PostScript document's header.
#pragma once

#include <cstdint>
#include <string>

#include "iedatetime.h"

// "ddd mmm dd hh:nn:ss yyyy": short day and month names of the user's
// locale, the day, hours, minutes and seconds with two digits.
std::string FormatPsCreationDate(const TIEDateTime& Time);

// The user's short names: DayOfWeek 0 is Sunday, Month 1 is January.
std::string LocaleShortDayName(std::int32_t DayOfWeek);
std::string LocaleShortMonthName(std::int32_t Month);
