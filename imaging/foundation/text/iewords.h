// The words of the library's dialogs (captions, labels, units, file-filter
// names) in every message language, in one process-wide table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "iedefs.h"

// Words per language; word indexes run from 0 to IEMessageCount - 1.
inline constexpr std::size_t IEMessageCount = 146;

// Stores a copy of Text as word Index of Language. An index or language
// outside the table is ignored.
void SetIEMessage(TMsgLanguage Language, std::uint8_t Index, const std::wstring& Text);

// Word Index in Language. A named language (msUser included) that has no text
// for the word gives the English one; msSystem reads the row of the process
// locale's language as it is, empty or not. An index or language outside the
// table gives an empty text.
std::wstring GetIEMessage(std::uint8_t Index, TMsgLanguage Language);

// The Windows locale id whose language msSystem lookups follow: the thread
// locale read on first use. Tests set another to exercise the locale rules.
std::uint32_t IEMessageLocaleId();
void SetIEMessageLocaleId(std::uint32_t LocaleId);

// Fills the rows of the twenty built-in languages; library start-up calls it.
void FillMessageTables();

// One language's words in index order, as its filler stores them.
using TIEMessageWords = std::array<std::wstring_view, IEMessageCount>;

// Stores Words as the row of Language. An empty word is not stored, so the
// entry keeps its text and a lookup of the language falls back to English.
void SetIEMessages(TMsgLanguage Language, const TIEMessageWords& Words);

void FillMessagesEnglish();
void FillMessagesItalian();
void FillMessagesGerman();
void FillMessagesSpanish();
void FillMessagesFrench();
void FillMessagesPortuguese();
void FillMessagesGreek();
void FillMessagesRussian();
void FillMessagesDutch();
void FillMessagesSwedish();
void FillMessagesPolish();
void FillMessagesJapanese();
void FillMessagesCzech();
void FillMessagesFinnish();
void FillMessagesFarsi();
void FillMessagesChinese();
void FillMessagesChineseTraditional();
void FillMessagesDanish();
void FillMessagesTurkish();
void FillMessagesKorean();
