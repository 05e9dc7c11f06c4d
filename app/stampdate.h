// The stamp text of a photo: its capture date-time text read into numbers
// and written in the date type and time type the user chose.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "stampsettings.h"

// Stored and copied whole in this order: seconds before minutes before hours.
struct TStampDateTime {
  std::int32_t Year;
  std::int32_t Month;
  std::int32_t Day;
  std::int32_t Second;
  std::int32_t Minute;
  std::int32_t Hour;
  friend bool operator==(const TStampDateTime&, const TStampDateTime&) = default;
};

// The date last read, of the photo shown or of the photo the batch stamps.
extern TStampDateTime StampDate;
// The chosen date type (1 to 4) and time type (1 or 2).
extern std::int32_t DateType;
extern std::int32_t TimeType;

// January to December.
extern const std::array<const wchar_t*, 12> StampMonthNames;
extern const std::array<const wchar_t*, 12> StampMonthAbbreviations;

// Reads "year:month:day hour:minute:second", where the time may end in AM or
// PM. Values are not range-tested. Raises EConvertError
// "'<field>' is not a valid integer value" for the first field that is not
// an integer.
TStampDateTime ParseStampDateTime(const std::string& Text);

// Date types: 1 "2008:3:5", 2 "03/5/2008", 3 "5-Mar-2008", 4 "March 5, 2008".
// A type outside 1 to 4 leaves Text as it was.
void FormatStampDate(const TStampDateTime& Date, std::int32_t Type, std::wstring& Text);
// Time types: 1 "9:5:7", 2 "9:5:7 AM". A type outside 1 and 2 leaves Text as
// it was.
void FormatStampTime(const TStampDateTime& Date, std::int32_t Type, std::wstring& Text);
// Mode 1: StampDate in DateType; mode 2: that, a blank, and StampDate's time
// in TimeType. Any other mode leaves Text as it was.
void ComposeStampText(std::int32_t Mode, std::wstring& Text);

// The file's last-write time as "yyyy:mm:dd hh:nn:ss" (24-hour clock, local
// time, in steps of two seconds), the shape of a camera's date. Raises
// EConvertError "Invalid argument to date encode" when the file cannot be
// opened or its time read.
std::string FileDateText(const std::wstring& FileName);
// The date-time text a photo is stamped with: its EXIF original date, unless
// that is blank or no calendar date (a camera without a clock writes zeros),
// and then the file's date.
std::string StampDateTimeText(const std::string& ExifDateTimeOriginal, const std::wstring& FileName);
// The stamp text of a photo for a date source, one for the preview and the
// batch alike: "From file" writes the EXIF date in the date type, or, without
// one, the file's date unformatted; "From file with time" writes the date
// that StampDateTimeText gives in the date and time types; the own text goes
// as it is. StampDate becomes every date it formats.
std::wstring PhotoStampText(TStampDateSource Source, const std::string& ExifDateTimeOriginal,
                            const std::wstring& FileName, const std::wstring& OwnText);
