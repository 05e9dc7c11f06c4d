/*
 * Holds the dialog words of every message language in one table and answers lookups by language
 * and word index. At start-up the per-language fillers pass their words through SetIEMessages and
 * SetIEMessage into the table; afterwards GetIEMessage reads from it. A lookup for msSystem first
 * turns the process locale id into a language row, while a named language uses its own row and
 * falls back to the English one for an empty word. Table and locale id are shared by the whole
 * process without a lock, so writes must not overlap with use on other threads.
 */
#include "iewords.h"

#include "platform.h"

namespace {

// Rows in TMsgLanguage order; every entry starts empty.
std::array<std::array<std::wstring, IEMessageCount>, IEMsgLanguageCount> IEMessageTable;

// The table's operator[] does no range check, so this test has to come before any indexing. An
// 8-bit index reaches 255 while a row ends at 145, so 146 to 255 are refused.
bool InTable(TMsgLanguage Language, std::uint8_t Index) {
  return Language < IEMsgLanguageCount && Index < IEMessageCount;
}

// Returns a reference so that the setter can overwrite the same value the lookups read. The
// platform is asked once, on the first call; a later change of the thread's locale has no effect
// here.
std::uint32_t& ProcessLocaleId() {
  static std::uint32_t LocaleId = platform::ThreadLocaleId();
  return LocaleId;
}

// The row that msSystem reads under a locale id: its primary language (low
// 10 bits) decides, Chinese by sub-language (next 6 bits); languages without
// texts of their own get English.
TMsgLanguage SystemLanguageRow(std::uint32_t LocaleId) {
  // The platform reports 0 when it knows no locale: English (United States).
  if (LocaleId == 0) LocaleId = 0x0409;
  // For 0x0405 the low bits give 0x005, which is 5 and selects Czech. For 0x0804 they give 4, and
  // the shift in the next line gives 2, so the pair selects msChinese.
  const std::uint32_t PrimaryLanguage = LocaleId & 0x3FF;
  const std::uint32_t SubLanguage = (LocaleId >> 10) & 0x3F;
  switch (PrimaryLanguage) {
    case 4:
      // 0x0404 has sub-language 1 and gets the traditional texts. Sub-languages other than 1 and 2
      // get English, for instance 0x0C04 with 3.
      if (SubLanguage == 1) return msChineseTraditional;
      if (SubLanguage == 2) return msChinese;
      return msEnglish;
    case 5: return msCzech;
    case 6: return msDanish;
    case 7: return msGerman;
    case 8: return msGreek;
    case 10: return msSpanish;
    case 11: return msFinnish;
    case 12: return msFrench;
    case 16: return msItalian;
    case 17: return msJapanese;
    case 18: return msKorean;
    case 19: return msDutch;
    case 21: return msPolish;
    case 22: return msPortuguese;
    case 25: return msRussian;
    case 29: return msSwedish;
    case 31: return msTurkish;
    case 41: return msFarsi;
    // Norwegian, primary language 20, is one of those that end up here.
    default: return msEnglish;
  }
}

}  // namespace

// Overwrites whatever the entry held. An empty Text is stored too, which for a named language
// other than English brings the English word back in lookups.
void SetIEMessage(TMsgLanguage Language, std::uint8_t Index, const std::wstring& Text) {
  if (InTable(Language, Index)) IEMessageTable[Language][Index] = Text;
}

// Returns a copy, so the caller's text isn't affected by later changes to the table.
std::wstring GetIEMessage(std::uint8_t Index, TMsgLanguage Language) {
  if (!InTable(Language, Index)) return {};
  // The range test above applies to msSystem as well, so its number has to stay below
  // IEMsgLanguageCount for this branch to be reached. The row is worked out anew on each lookup,
  // which lets a changed locale id act at once.
  if (Language == msSystem) return IEMessageTable[SystemLanguageRow(ProcessLocaleId())][Index];
  const std::wstring& Text = IEMessageTable[Language][Index];
  // The fallback goes one step only: if the English entry is empty too, the result is empty.
  return Text.empty() ? IEMessageTable[msEnglish][Index] : Text;
}

std::uint32_t IEMessageLocaleId() { return ProcessLocaleId(); }

// Takes effect for the next msSystem lookup; texts already handed out stay as they are. Passing 0
// selects English.
void SetIEMessageLocaleId(std::uint32_t LocaleId) { ProcessLocaleId() = LocaleId; }

// Goes through SetIEMessage word by word, so a Language outside the table leaves everything
// unchanged. Skipping empty words also means that filling a row again can't clear an entry set
// earlier.
void SetIEMessages(TMsgLanguage Language, const TIEMessageWords& Words) {
  for (std::size_t Index = 0; Index < Words.size(); ++Index) {
    // The views are turned into owned strings here, so the table doesn't depend on the storage
    // behind Words. The cast loses nothing, because the highest index is 145.
    if (!Words[Index].empty()) SetIEMessage(Language, static_cast<std::uint8_t>(Index), std::wstring(Words[Index]));
  }
}

// The English fallback is resolved at lookup time, so English needn't be filled before the others.
// A new language needs its filler called here: without it, lookups by name would show English, but
// msSystem lookups that select its row would give empty texts.
void FillMessageTables() {
  FillMessagesEnglish();
  FillMessagesItalian();
  FillMessagesGerman();
  FillMessagesSpanish();
  FillMessagesFrench();
  FillMessagesPortuguese();
  FillMessagesGreek();
  FillMessagesRussian();
  FillMessagesDutch();
  FillMessagesSwedish();
  FillMessagesPolish();
  FillMessagesJapanese();
  FillMessagesCzech();
  FillMessagesFinnish();
  FillMessagesFarsi();
  FillMessagesChinese();
  FillMessagesChineseTraditional();
  FillMessagesDanish();
  FillMessagesTurkish();
  FillMessagesKorean();
}
