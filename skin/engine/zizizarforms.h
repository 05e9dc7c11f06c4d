// Queries of the program's forms, of windows and of the screen for skinned
// windows.
#pragma once

#include <windows.h>

#include <string>

#include "types.h"

class TCustomForm;
class TFont;

// The first form of the screen whose window is Window; nullptr when none is.
TCustomForm* FindFormByHandle(HWND Window);
// Whether the form is drawn active: as its skinned window says, else the
// main form while the program has the active window, else the form when its
// window is the active one.
bool IsFormActive(TCustomForm& Form);
// The work area of the monitor nearest to the main form's window (of the
// desktop without a main form), its bottom 1 pixel less.
TRect GetWorkArea();
// Font becomes the platform's menu font in the menu text colour; it stays as
// it was when the platform does not tell.
void AssignMenuFont(TFont& Font);
// The window's class name in upper case, at most 99 characters of it.
std::string UpperClassName(HWND Window);
// The window's text, at most 259 characters of it.
std::wstring WindowTextOf(HWND Window);
