// Hidden windows that only receive messages, for objects that are not
// controls (the application, timers) but need the message loop.
#pragma once

#include <windows.h>

#include "controls.h"

// A message-only window whose messages all go to Method, which sets each
// message's Result (DefWindowProc's answer where it does not care).
// Exceptions from Method are reported through the application and go no
// further.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Window);
