// Placement of the library's dialog windows.
#pragma once

#include <windows.h>

// Places a dialog in the application's own way; answers what CenterDialogWindow returns.
using TIEDialogPlacementHook = bool (*)(HWND Handle);

// Set by the application, reset at library start-up.
inline TIEDialogPlacementHook IEDialogPlacementHook = nullptr;

// Asks IEDialogPlacementHook when it is set. Otherwise moves the window, keeping
// its size, to the horizontal centre of the screen and a third of the free
// height from the top, without activating it or changing its z-order; false
// when the window cannot be measured or moved.
bool CenterDialogWindow(HWND Handle);
