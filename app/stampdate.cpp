#include "stampdate.h"

#include <cstdio>

#include "exceptions.h"
#include "iesystem.h"
#include "numtext.h"
#include "platform.h"
#include "textsplit.h"

TStampDateTime StampDate{};
std::int32_t DateType = 1;
std::int32_t TimeType = 1;

const std::array<const wchar_t*, 12> StampMonthNames = {L"January",   L"February", L"March",    L"April",
                                                        L"May",       L"June",     L"July",     L"August",
                                                        L"September", L"October",  L"November", L"December"};
const std::array<const wchar_t*, 12> StampMonthAbbreviations = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                                L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

namespace {

// The first field up to Separator, and Rest becomes what follows it.
std::string TakeField(char Separator, std::string& Rest) {
  std::string Field = TextLeftOf(Separator, Rest, "LEFT");
  Rest = TextRightOf(Separator, Rest, "LEFT");
  return Field;
}

std::wstring Number(std::int32_t Value) { return std::to_wstring(Value); }

// A month without a name (a damaged date's month 0, for one) is written as its
// number rather than read past the table.
std::wstring MonthText(const std::array<const wchar_t*, 12>& Names, std::int32_t Month) {
  if (Month < 1 || Month > 12) return Number(Month);
  return Names[static_cast<std::size_t>(Month - 1)];
}

bool IsCalendarDate(const std::string& Text) {
  try {
    const TStampDateTime Date = ParseStampDateTime(Text);
    return Date.Month >= 1 && Date.Month <= 12;
  } catch (const EConvertError&) {
    return false;
  }
}

}  // namespace

TStampDateTime ParseStampDateTime(const std::string& Text) {
  TStampDateTime Date{};
  std::string Rest = Text;
  Date.Year = StrToInt(TakeField(':', Rest));
  Date.Month = StrToInt(TakeField(':', Rest));
  Date.Day = StrToInt(TakeField(' ', Rest));
  // Twelve-hour texts: AM wins when both words appear, and twelve AM stays 12.
  const bool Morning = Text.find("AM") != std::string::npos;
  const bool Afternoon = !Morning && Text.find("PM") != std::string::npos;
  Date.Hour = StrToInt(TakeField(':', Rest));
  if (Afternoon) Date.Hour = Date.Hour > 11 ? 12 : Date.Hour + 12;
  Date.Minute = StrToInt(TakeField(':', Rest));
  if (Morning)
    Date.Second = StrToInt(IETrim(TextLeftOf('A', Rest, "LEFT")));
  else if (Afternoon)
    Date.Second = StrToInt(IETrim(TextLeftOf('P', Rest, "LEFT")));
  else
    Date.Second = StrToInt(Rest);
  return Date;
}

void FormatStampDate(const TStampDateTime& Date, std::int32_t Type, std::wstring& Text) {
  switch (Type) {
    case 1: Text = Number(Date.Year) + L":" + Number(Date.Month) + L":" + Number(Date.Day); break;
    case 2:
      Text = (Date.Month < 10 ? L"0" : L"") + Number(Date.Month) + L"/" + Number(Date.Day) + L"/" + Number(Date.Year);
      break;
    case 3:
      Text = Number(Date.Day) + L"-" + MonthText(StampMonthAbbreviations, Date.Month) + L"-" + Number(Date.Year);
      break;
    case 4: Text = MonthText(StampMonthNames, Date.Month) + L" " + Number(Date.Day) + L", " + Number(Date.Year); break;
    default: break;
  }
}

void FormatStampTime(const TStampDateTime& Date, std::int32_t Type, std::wstring& Text) {
  const std::wstring MinuteSecond = L":" + Number(Date.Minute) + L":" + Number(Date.Second);
  switch (Type) {
    case 1: Text = Number(Date.Hour) + MinuteSecond; break;
    case 2:
      if (Date.Hour >= 13)
        Text = Number(Date.Hour - 12) + MinuteSecond + L" PM";
      else if (Date.Hour == 12)
        Text = L"12" + MinuteSecond + L" PM";
      else
        Text = Number(Date.Hour) + MinuteSecond + L" AM";
      break;
    default: break;
  }
}

void ComposeStampText(std::int32_t Mode, std::wstring& Text) {
  if (Mode == 1) {
    FormatStampDate(StampDate, DateType, Text);
  } else if (Mode == 2) {
    std::wstring DateText;
    std::wstring TimeText;
    FormatStampDate(StampDate, DateType, DateText);
    FormatStampTime(StampDate, TimeType, TimeText);
    Text = DateText + L" " + TimeText;
  }
}

std::string FileDateText(const std::wstring& FileName) {
  // Read-only, and shared, so that a photo another program holds open still has a date.
  constexpr std::uint16_t ReadSharedWithAll = 0x40;
  const platform::THandle Handle = platform::FileOpen(FileName, ReadSharedWithAll);
  platform::TLocalDateTime Time{};
  const bool Known = Handle != platform::InvalidHandle && platform::FileLastWriteTime(Handle, Time);
  if (Handle != platform::InvalidHandle) platform::FileClose(Handle);
  if (!Known) throw EConvertError("Invalid argument to date encode");
  // Written with fixed separators and a 24-hour clock, whatever the user's
  // locale, and with the time also at midnight: the text must read back as a
  // camera's date. The system's packed file dates count in steps of two
  // seconds, and so do these.
  char Text[96];
  std::snprintf(Text, sizeof Text, "%04d:%02d:%02d %02d:%02d:%02d", static_cast<int>(Time.Year),
                static_cast<int>(Time.Month), static_cast<int>(Time.Day), static_cast<int>(Time.Hour),
                static_cast<int>(Time.Minute), static_cast<int>(Time.Second - Time.Second % 2));
  return Text;
}

std::string StampDateTimeText(const std::string& ExifDateTimeOriginal, const std::wstring& FileName) {
  const std::string Exif = IETrim(ExifDateTimeOriginal);
  return IsCalendarDate(Exif) ? Exif : FileDateText(FileName);
}

std::wstring PhotoStampText(TStampDateSource Source, const std::string& ExifDateTimeOriginal,
                            const std::wstring& FileName, const std::wstring& OwnText) {
  if (Source == sdsOwnText) return OwnText;
  const std::string Exif = IETrim(ExifDateTimeOriginal);
  const std::string DateTime = StampDateTimeText(Exif, FileName);
  // The file's own date goes unformatted, whatever the date type.
  if (Source == sdsFromFile && DateTime != Exif) return platform::AnsiToWide(TextBeforeFirstBlank(DateTime));
  StampDate = ParseStampDateTime(DateTime);
  std::wstring Text;
  ComposeStampText(Source == sdsFromFileWithTime ? 2 : 1, Text);
  return Text;
}
