// The HTML Help library, bound at run time: it is loaded at the first request
// that needs it, so that a system without it still runs the program, and
// freed when the program shuts down.
#pragma once

#include <windows.h>

#include <cstdint>

// The library's one entry point, the ANSI one.
using THtmlHelpEntry = HWND(WINAPI*)(HWND Caller, LPCSTR File, UINT Command, DWORD_PTR Data);

// The commands the program sends.
constexpr UINT HH_DISPLAY_TOC = 0x0001;
constexpr UINT HH_DISPLAY_INDEX = 0x0002;
constexpr UINT HH_DISPLAY_TEXT_POPUP = 0x000E;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;

// The record of HH_DISPLAY_TEXT_POPUP, laid out as the library reads it.
struct THHPopup {
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
  LPCSTR pszText;
  POINT pt;
  COLORREF clrForeground;
  COLORREF clrBackground;
  RECT rcMargins;
  LPCSTR pszFont;
};
static_assert(sizeof(void*) != 4 || sizeof(THHPopup) == 52, "the 32-bit popup record is 52 bytes");

// Loads the library and finds its entry point, unless that was done already;
// when the library or the entry is missing the entry stays empty.
void LoadHtmlHelp();
// Whether the library is loaded.
bool HtmlHelpLoaded();
// The entry point, nullptr while it is not loaded or was not found.
THtmlHelpEntry HtmlHelpEntry();
// Frees the library; a later request loads it again.
void UnloadHtmlHelp();

// For tests: the library to load in place of the system's (nullptr: the
// system's), and a function that a successful load binds in place of the
// entry point it found (nullptr: the one found). Both take effect at the next
// load.
void SetHtmlHelpLibraryForTesting(const char* LibraryName);
void SetHtmlHelpEntryForTesting(THtmlHelpEntry Replacement);
