// Switching a window's scroll bars between the plain and the common
// controls' flat kind.
#pragma once

#include <windows.h>

// Initialises (On) or uninitialises the flat scroll bars of Window; nothing
// when the common controls lack the call.
void SwitchFlatScrollBars(HWND Window, bool On);
