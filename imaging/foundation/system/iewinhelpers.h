// Helpers around the Windows user interface: clipboard, mouse, session and
// scroll bars (plain, or the common controls' flat scroll bars).
#pragma once

#include <windows.h>

#include "fontstyles.h"

// Tries OpenClipboard(Owner) up to 10 times, 20 ms apart. Data can be put
// on the clipboard only while a window owns it.
bool OpenClipboardRetry(HWND Owner = nullptr);
// The primary button, as the user may have swapped the buttons.
bool IsPrimaryMouseButtonDown();
bool IsRemoteSession();

// Bold from weight 700 up, italic, underline and strike-out from their flags;
// the empty set for a missing record.
TFontStyles LogFontToFontStyles(const LOGFONTW* LogFont);

// Each routine calls the flat scroll-bar function of the common controls when
// Flat is set, else the plain user-interface function.
void IESetScrollRange(HWND Wnd, int Bar, int Min, int Max, bool Redraw, bool Flat);
int IESetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, bool Redraw, bool Flat);
// Sets only the page of the scroll bar.
void IESetScrollPage(HWND Wnd, int Bar, int Page, bool Redraw, bool Flat);
void IESetScrollPos(HWND Wnd, int Bar, int Pos, bool Redraw, bool Flat);
void IEEnableScrollBar(HWND Wnd, int Bar, UINT Arrows, bool Flat);
void IEShowScrollBar(HWND Wnd, int Bar, bool Show, bool Flat);
