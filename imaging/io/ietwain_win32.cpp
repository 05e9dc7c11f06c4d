/*
 * Carries out the TWAIN release's window and library steps with Win32 calls, turning the stored
 * integers back into handles.
 */
#include <windows.h>

#include "ietwain.h"

bool IsTwainProxyWindow(std::uintptr_t Window) { return IsWindow(reinterpret_cast<HWND>(Window)) != FALSE; }

void DestroyTwainProxy(std::uintptr_t Window) { DestroyWindow(reinterpret_cast<HWND>(Window)); }

void FreeTwainSourceManager(std::uintptr_t Library) { FreeLibrary(reinterpret_cast<HMODULE>(Library)); }
