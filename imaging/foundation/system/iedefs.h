// Definitions shared across the imaging library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The languages of the library's dialog texts: msSystem follows the process
// locale, msUser holds the texts the application supplies.
enum TMsgLanguage : std::uint8_t {
  msSystem,
  msEnglish,
  msItalian,
  msGerman,
  msSpanish,
  msFrench,
  msPortuguese,
  msGreek,
  msRussian,
  msDutch,
  msSwedish,
  msPolish,
  msJapanese,
  msCzech,
  msFinnish,
  msFarsi,
  msChinese,
  msChineseTraditional,
  msDanish,
  msTurkish,
  msKorean,
  msUser
};

inline constexpr std::size_t IEMsgLanguageCount = msUser + 1;

// The font character set and font name that suit a language's dialog texts;
// an empty name keeps the dialog's own font.
struct TIELANGUAGECHARINFO {
  std::uint8_t Charset;
  std::wstring_view FontName;
};

// Indexed by TMsgLanguage. Character set 1 is the platform's default.
inline constexpr std::array<TIELANGUAGECHARINFO, IEMsgLanguageCount> IELanguageCharInfo = {{
    {1, L""},          // msSystem
    {1, L""},          // msEnglish
    {1, L""},          // msItalian
    {1, L""},          // msGerman
    {1, L""},          // msSpanish
    {1, L""},          // msFrench
    {1, L""},          // msPortuguese
    {161, L""},        // msGreek
    {204, L""},        // msRussian
    {1, L""},          // msDutch
    {1, L""},          // msSwedish
    {1, L""},          // msPolish
    {1, L""},          // msJapanese
    {1, L""},          // msCzech
    {1, L""},          // msFinnish
    {178, L"Tahoma"},  // msFarsi
    {1, L""},          // msChinese
    {1, L""},          // msChineseTraditional
    {1, L""},          // msDanish
    {1, L""},          // msTurkish
    {1, L""},          // msKorean
    {1, L""},          // msUser
}};

// The texture painted behind the parameter dialogs: 0 none, 1 striped,
// 2 grain. Library start-up sets 0.
inline std::uint8_t IEDialogsBackground = 0;

// The library-wide default resolution in dots per inch, given to an image
// whose file names none; the view's start-up sets it.
extern std::int32_t IEDefaultDpiX;
extern std::int32_t IEDefaultDpiY;

// The screen's resolution in dots per inch, in which the imaging annotations
// keep the heights of their texts; the view's start-up measures it, and a
// library without views (or screen) takes the usual 96.
extern std::int32_t IEScreenDpiX;
extern std::int32_t IEScreenDpiY;
