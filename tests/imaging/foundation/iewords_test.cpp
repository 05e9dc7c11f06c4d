/*
 * Tests the lookup of interface words by row and index. An explicit row replaces an empty word
 * with the English one, while msSystem picks a row through the current locale id and shows its
 * words as they are stored. The table and the locale id outlive a single test, so the fixture
 * saves the id and puts both back. The tests mostly read whole rows through Row and SystemRow and
 * compare them.
 */
#include "iewords.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform.h"

namespace {

// Every test starts from the filled table with an empty user row and the
// process locale, and leaves them so for the next one.
class IEWords : public testing::Test {
 protected:
  void SetUp() override {
    FSavedLocaleId = IEMessageLocaleId();
    FillMessageTables();
  }
  void TearDown() override {
    SetIEMessageLocaleId(FSavedLocaleId);
    FillMessageTables();
    // A word left in the user row would appear in a later test that expects Row(msUser) to equal
    // the English row.
    for (std::size_t Index = 0; Index < IEMessageCount; ++Index) {
      SetIEMessage(msUser, static_cast<std::uint8_t>(Index), L"");
    }
  }

  // What msSystem shows, word by word, under a locale id.
  static std::vector<std::wstring> SystemRow(std::uint32_t LocaleId) {
    // The locale id stays changed after the call, so later msSystem lookups in the same test still
    // use it.
    SetIEMessageLocaleId(LocaleId);
    return Row(msSystem);
  }
  static std::vector<std::wstring> Row(TMsgLanguage Language) {
    std::vector<std::wstring> Words;
    for (std::size_t Index = 0; Index < IEMessageCount; ++Index) {
      Words.push_back(GetIEMessage(static_cast<std::uint8_t>(Index), Language));
    }
    return Words;
  }

 private:
  std::uint32_t FSavedLocaleId = 0;
};

// A locale id whose language each built-in row serves.
const struct {
  TMsgLanguage Language;
  // The low ten bits hold the primary language, the bits above them the sublanguage. Both Chinese
  // ids have primary language 0x04, so only the upper bits tell 0x0804 from 0x0404.
  std::uint32_t LocaleId;
} LanguageLocales[] = {
    {msEnglish, 0x0409},
    {msItalian, 0x0410},
    {msGerman, 0x0407},
    {msSpanish, 0x0C0A},
    {msFrench, 0x040C},
    {msPortuguese, 0x0816},
    {msGreek, 0x0408},
    {msRussian, 0x0419},
    {msDutch, 0x0413},
    {msSwedish, 0x041D},
    {msPolish, 0x0415},
    {msJapanese, 0x0411},
    {msCzech, 0x0405},
    {msFinnish, 0x040B},
    {msFarsi, 0x0429},
    {msChinese, 0x0804},
    {msChineseTraditional, 0x0404},
    {msDanish, 0x0406},
    {msTurkish, 0x041F},
    {msKorean, 0x0412},
};

TEST_F(IEWords, EnglishWords) {
  EXPECT_EQ(GetIEMessage(0, msEnglish), L"Preview");
  // 145 is the last valid index; 146 already counts as outside in the last test.
  EXPECT_EQ(GetIEMessage(145, msEnglish), L"Fit");
  EXPECT_EQ(GetIEMessage(11, msEnglish), L"Value");
  EXPECT_EQ(GetIEMessage(103, msEnglish), L"Value");
  EXPECT_EQ(GetIEMessage(128, msEnglish), L"Automatically updates your preview with the changes you have selected");
}

// msSystem shows a row as stored, so it reveals a missing word that an
// explicit lookup would hide behind the English one.
TEST_F(IEWords, EveryBuiltInLanguageHasAllItsWords) {
  for (const auto& Entry : LanguageLocales) {
    const std::vector<std::wstring> Stored = SystemRow(Entry.LocaleId);
    const std::vector<std::wstring> Shown = Row(Entry.Language);
    for (std::size_t Index = 0; Index < IEMessageCount; ++Index) {
      SCOPED_TRACE(testing::Message() << "language " << int(Entry.Language) << ", word " << Index);
      // The one built-in word that is stored empty: Stored holds nothing here, while Shown holds
      // the English "Rate".
      if (Entry.Language == msPolish && Index == 123) {
        EXPECT_EQ(Stored[Index], L"");
      } else {
        EXPECT_NE(Stored[Index], L"");
        // Equal words also prove that the locale id led to this row and not to another one.
        EXPECT_EQ(Stored[Index], Shown[Index]);
      }
    }
  }
}

TEST_F(IEWords, PolishRateFallsBackToEnglishOnlyWhenAskedByName) {
  EXPECT_EQ(GetIEMessage(123, msPolish), L"Rate");
  SetIEMessageLocaleId(0x0415);
  EXPECT_EQ(GetIEMessage(123, msSystem), L"");
  EXPECT_EQ(GetIEMessage(122, msSystem), GetIEMessage(122, msPolish));
}

TEST_F(IEWords, UserRowFallsBackToEnglishWordByWord) {
  EXPECT_EQ(Row(msUser), Row(msEnglish));
  SetIEMessage(msUser, 0, L"Vorschau!");
  EXPECT_EQ(GetIEMessage(0, msUser), L"Vorschau!");
  EXPECT_EQ(GetIEMessage(1, msUser), L"Original");
  // No locale leads msSystem to the user row.
  for (std::uint32_t LocaleId : {0x0000u, 0x0409u, 0x0407u, 0x040Eu, 0xFFFFu}) {
    // Word 0 is enough to recognise the user row, as it is the only word set there.
    EXPECT_NE(SystemRow(LocaleId)[0], L"Vorschau!") << std::hex << LocaleId;
  }
}

TEST_F(IEWords, SystemLanguageFollowsTheProcessLocale) {
  // This holds only while every earlier test has put the saved locale id back.
  EXPECT_EQ(IEMessageLocaleId(), platform::ThreadLocaleId());
  const struct {
    std::uint32_t LocaleId;
    TMsgLanguage Row;
  } Cases[] = {
      {0x0409, msEnglish}, {0x0407, msGerman},  {0x0416, msPortuguese},  {0x0404, msChineseTraditional},
      {0x0804, msChinese}, {0x0C04, msEnglish}, {0x1004, msEnglish},     {0x0413, msDutch},
      {0x040E, msEnglish}, {0x0000, msEnglish}, {0x0429, msFarsi},       {0x0807, msGerman},
      {0x0009, msEnglish}, {0x03FF, msEnglish}, {0xFFFFFFFF, msEnglish},
  };
  // The sublanguage mostly does not matter: 0x0416 and 0x0816 share primary language 0x16, and
  // 0x0807 leads to German like 0x0407. Chinese is the exception, where 0x0C04 and 0x1004 give
  // English. Ids without a row of their own, such as 0x040E, give English too.
  for (const auto& C : Cases) EXPECT_EQ(SystemRow(C.LocaleId), Row(C.Row)) << std::hex << C.LocaleId;
}

TEST_F(IEWords, EmptiedBuiltInWordFallsBackExceptUnderSystem) {
  SetIEMessage(msGerman, 7, L"");
  EXPECT_EQ(GetIEMessage(7, msGerman), L"Contrast");
  SetIEMessageLocaleId(0x0407);
  EXPECT_EQ(GetIEMessage(7, msSystem), L"");
  // The neighbouring word shows that msSystem did reach the German row, so the empty word 7 is the
  // stored one.
  EXPECT_EQ(GetIEMessage(8, msSystem), GetIEMessage(8, msGerman));
}

TEST_F(IEWords, RefillingRestoresTheSameTable) {
  std::vector<std::vector<std::wstring>> Before;
  for (const auto& Entry : LanguageLocales) Before.push_back(Row(Entry.Language));
  SetIEMessage(msGerman, 7, L"changed");
  SetIEMessage(msEnglish, 0, L"");
  FillMessageTables();
  std::vector<std::vector<std::wstring>> After;
  for (const auto& Entry : LanguageLocales) After.push_back(Row(Entry.Language));
  EXPECT_EQ(After, Before);
}

TEST_F(IEWords, IndexesAndLanguagesOutsideTheTableAreHarmless) {
  const auto Beyond = static_cast<TMsgLanguage>(IEMsgLanguageCount);
  const auto Last = static_cast<TMsgLanguage>(255);
  for (std::uint8_t Index : {146, 200, 255}) {
    SetIEMessage(msUser, Index, L"x");
    EXPECT_EQ(GetIEMessage(Index, msEnglish), L"");
    EXPECT_EQ(GetIEMessage(Index, msUser), L"");
    EXPECT_EQ(GetIEMessage(Index, msSystem), L"");
  }
  SetIEMessage(Beyond, 0, L"x");
  SetIEMessage(Last, 145, L"x");
  EXPECT_EQ(GetIEMessage(0, Beyond), L"");
  EXPECT_EQ(GetIEMessage(145, Last), L"");
  // Compares the whole user row, so a refused write that had landed on some other index would show
  // up here.
  EXPECT_EQ(Row(msUser), Row(msEnglish));
}

}  // namespace
