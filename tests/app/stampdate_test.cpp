/*
 * Checks the path from a date text to the words stamped on a photo: a camera's or a file's date
 * becomes text, the text is parsed into a record, and the record is written out by date type and
 * time type numbers. The parse and format tests call their functions directly with tables of
 * cases. The compose tests go through the module's shared date and types, so their fixture
 * restores these after each test. The file tests create real files with a set last write time,
 * whose date also serves as the fallback for an unusable EXIF date.
 */
#include "stampdate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "exceptions.h"
#include "filetimes.h"
#include "platform.h"

namespace {

namespace fs = std::filesystem;

// Record order: year, month, day, second, minute, hour.
constexpr TStampDateTime March5{2008, 3, 5, 7, 5, 9};

// The expected records put the second before the minute and the hour last, so "3:30:55 PM" is 55,
// 30, 15 with the hour 3 + 12. Parsing makes no calendar check: the all-zero text gives an
// all-zero record. Where both marks stand in the text, AM wins and hour 1 stays 1.
TEST(StampDateParse, ReadsCameraAndTwelveHourTexts) {
  struct Case {
    const char* Text;
    TStampDateTime Expected;
  };
  const Case Cases[] = {
      {"2008:03:05 09:05:07", March5},
      {"2008:3:5 9:5:7", March5},
      {"2008:10:15 12:00:00", {2008, 10, 15, 0, 0, 12}},
      {"2008:02:29 23:59:58", {2008, 2, 29, 58, 59, 23}},
      {"2008:03:15 00:00:00", {2008, 3, 15, 0, 0, 0}},
      {"0000:00:00 00:00:00", {0, 0, 0, 0, 0, 0}},
      // Twelve AM stays hour 12; PM adds twelve below noon.
      {"2008:03:15 12:10:00 AM", {2008, 3, 15, 0, 10, 12}},
      {"2008:03:15 9:05:07 AM", {2008, 3, 15, 7, 5, 9}},
      {"2008:03:15 12:10:00 PM", {2008, 3, 15, 0, 10, 12}},
      {"2008:03:15 1:10:00 PM", {2008, 3, 15, 0, 10, 13}},
      {"2008:03:15 3:30:55 PM", {2008, 3, 15, 55, 30, 15}},
      {"2008:03:15 1:10:09 AM PM", {2008, 3, 15, 9, 10, 1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(ParseStampDateTime(C.Text), C.Expected);
  }
}

// Fields end at colons, or at the space before the hour, and the message quotes the piece that
// failed. With dashes in the date, the year runs on to the first colon, which gives '2008-03-15
// 10'.
TEST(StampDateParse, NamesTheFirstFieldThatIsNoInteger) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case Cases[] = {
      {"", "'' is not a valid integer value"},
      {"   ", "'   ' is not a valid integer value"},
      // A date without a time has an empty hour.
      {"2008:03:15", "'' is not a valid integer value"},
      {"2008-03-15 10:00:00", "'2008-03-15 10' is not a valid integer value"},
      {"2008:xx:15 10:00:00", "'xx' is not a valid integer value"},
      // Only a twelve-hour text has its second trimmed.
      {"2008:03:05 09:05:07 ", "'07 ' is not a valid integer value"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    try {
      ParseStampDateTime(C.Text);
      // Reached only when the parse returned; an exception of another type leaves the test body
      // and fails it too.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

// Only date type 2 pads, and only its month: March 5 is "03/5/2008". In time type 2, hour 23
// becomes 11 PM, 12 stays 12 PM, and midnight stays 0 AM rather than 12.
TEST(StampDateFormat, WritesEveryDateAndTimeType) {
  struct Case {
    TStampDateTime Date;
    const wchar_t* Dates[4];
    const wchar_t* Times[2];
  };
  const Case Cases[] = {
      {March5, {L"2008:3:5", L"03/5/2008", L"5-Mar-2008", L"March 5, 2008"}, {L"9:5:7", L"9:5:7 AM"}},
      {{2008, 10, 15, 0, 0, 12},
       {L"2008:10:15", L"10/15/2008", L"15-Oct-2008", L"October 15, 2008"},
       {L"12:0:0", L"12:0:0 PM"}},
      {{2008, 2, 29, 58, 59, 23},
       {L"2008:2:29", L"02/29/2008", L"29-Feb-2008", L"February 29, 2008"},
       {L"23:59:58", L"11:59:58 PM"}},
      {{2007, 12, 31, 0, 0, 0},
       {L"2007:12:31", L"12/31/2007", L"31-Dec-2007", L"December 31, 2007"},
       {L"0:0:0", L"0:0:0 AM"}},
      {{2009, 1, 1, 5, 4, 13},
       {L"2009:1:1", L"01/1/2009", L"1-Jan-2009", L"January 1, 2009"},
       {L"13:4:5", L"1:4:5 PM"}},
      // Months without a name are written as numbers.
      {{0, 0, 0, 0, 0, 0}, {L"0:0:0", L"00/0/0", L"0-0-0", L"0 0, 0"}, {L"0:0:0", L"0:0:0 AM"}},
      {{2008, 13, 1, 0, 0, 11}, {L"2008:13:1", L"13/1/2008", L"1-13-2008", L"13 1, 2008"}, {L"11:0:0", L"11:0:0 AM"}},
  };
  for (const Case& C : Cases) {
    for (int Type = 1; Type <= 4; ++Type) {
      // A fresh text for each type, since a type that wrote nothing would otherwise leave the
      // previous result in place.
      std::wstring Text;
      FormatStampDate(C.Date, Type, Text);
      EXPECT_EQ(Text, C.Dates[Type - 1]) << "date type " << Type;
    }
    for (int Type = 1; Type <= 2; ++Type) {
      std::wstring Text;
      FormatStampTime(C.Date, Type, Text);
      EXPECT_EQ(Text, C.Times[Type - 1]) << "time type " << Type;
    }
  }
}

TEST(StampDateFormat, ATypeOutOfRangeKeepsTheText) {
  for (const int Type : {0, 5, -1}) {
    std::wstring Text = L"kept";
    FormatStampDate(March5, Type, Text);
    EXPECT_EQ(Text, L"kept") << Type;
  }
  for (const int Type : {0, 3}) {
    std::wstring Text = L"kept";
    FormatStampTime(March5, Type, Text);
    EXPECT_EQ(Text, L"kept") << Type;
  }
}

// The module values are one per process: each test leaves them as it found them.
class StampDateCompose : public testing::Test {
 protected:
  void TearDown() override {
    StampDate = Saved;
    DateType = SavedDateType;
    TimeType = SavedTimeType;
  }

 private:
  // Initialised when the fixture is built, which happens anew for each test before its body runs,
  // so these hold the values from before the test's changes.
  TStampDateTime Saved = StampDate;
  std::int32_t SavedDateType = DateType;
  std::int32_t SavedTimeType = TimeType;
};

TEST_F(StampDateCompose, JoinsTheChosenTypesOfTheLastDate) {
  StampDate = ParseStampDateTime("2008:03:15 15:30:55");
  DateType = 1;
  TimeType = 1;
  std::wstring Text = L"old";
  ComposeStampText(2, Text);
  EXPECT_EQ(Text, L"2008:3:15 15:30:55");
  DateType = 4;
  TimeType = 2;
  ComposeStampText(2, Text);
  EXPECT_EQ(Text, L"March 15, 2008 3:30:55 PM");
  ComposeStampText(1, Text);
  EXPECT_EQ(Text, L"March 15, 2008");
  // Neither mode composes anything, so the text of the mode 1 call above remains.
  for (const int Mode : {0, 3}) {
    ComposeStampText(Mode, Text);
    EXPECT_EQ(Text, L"March 15, 2008") << Mode;
  }
}

// A file in the temporary folder whose last write is a given local time.
class DatedFile {
 public:
  DatedFile(const std::wstring& Name, const platform::TLocalDateTime& Written)
      : FName(platform::TempDirectory() + Name) {
    // The unnamed stream closes at the end of this statement. Still open, it could write its data
    // after the time is set below and so move the last write to now.
    std::ofstream(fs::path(FName), std::ios::binary) << "photo";
    SetFileLastWriteTime(FName, Written);
  }
  ~DatedFile() { platform::RemoveFile(FName); }
  // A copy's destructor would remove the file while the original still needs it.
  DatedFile(const DatedFile&) = delete;
  DatedFile& operator=(const DatedFile&) = delete;
  const std::wstring& Name() const { return FName; }

 private:
  std::wstring FName;
};

// The zero time must be written out: a date text without a time does not parse.
TEST(StampDateFile, AFileDateReadsBackAlsoAtMidnight) {
  const DatedFile Midnight(L"stampdate-midnight.jpg", {2008, 3, 15, 0, 0, 0});
  EXPECT_EQ(FileDateText(Midnight.Name()), "2008:03:15 00:00:00");
  EXPECT_EQ(ParseStampDateTime(FileDateText(Midnight.Name())), (TStampDateTime{2008, 3, 15, 0, 0, 0}));
}

// An odd second is rounded down, 55 to 54, while the even 8 stays.
TEST(StampDateFile, AFileDateHasA24HourClockInStepsOfTwoSeconds) {
  const DatedFile Afternoon(L"stampdate-afternoon.jpg", {2008, 2, 29, 15, 30, 55});
  EXPECT_EQ(FileDateText(Afternoon.Name()), "2008:02:29 15:30:54");
  const DatedFile Morning(L"stampdate-morning.jpg", {2009, 1, 2, 9, 5, 8});
  EXPECT_EQ(FileDateText(Morning.Name()), "2009:01:02 09:05:08");
}

TEST(StampDateFile, AFileThatCannotBeOpenedHasNoDate) {
  try {
    FileDateText(platform::TempDirectory() + L"stampdate-no-such-file.jpg");
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Invalid argument to date encode");
  }
}

// The file is dated the 15th and the EXIF texts the 5th, so the day shows which source was used. A
// usable EXIF text loses its outer spaces but is not rewritten: "9:05:07 PM" stays in twelve-hour
// form for the parser. Months 0, 13 and -1 each fall back to the file.
TEST(StampDateSource, AnExifDateThatIsNoCalendarDateGivesWayToTheFileDate) {
  const DatedFile Photo(L"stampdate-source.jpg", {2008, 3, 15, 0, 0, 0});
  struct Case {
    const char* Exif;
    const char* Expected;
  };
  const Case Cases[] = {
      {"2008:03:05 09:05:07", "2008:03:05 09:05:07"},
      {" 2008:03:05 09:05:07 ", "2008:03:05 09:05:07"},
      {"2008:03:05 9:05:07 PM", "2008:03:05 9:05:07 PM"},
      {"", "2008:03:15 00:00:00"},
      {"   ", "2008:03:15 00:00:00"},
      {"0000:00:00 00:00:00", "2008:03:15 00:00:00"},
      {"2008:00:05 09:05:07", "2008:03:15 00:00:00"},
      {"2008:13:05 09:05:07", "2008:03:15 00:00:00"},
      {"2008:-1:05 09:05:07", "2008:03:15 00:00:00"},
      // The form a camera writes for an unknown date.
      {"    :  :     :  :  ", "2008:03:15 00:00:00"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Exif);
    EXPECT_EQ(StampDateTimeText(C.Exif, Photo.Name()), C.Expected);
  }
}

}  // namespace
