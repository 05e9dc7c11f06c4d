// The binding to WinINet, the platform's internet library, made by name at
// library start-up so that the program also starts where the library cannot
// be loaded; downloads then fail.
#pragma once

// Loads "wininet.dll" and looks up its entry points; nothing when already
// bound or when the library does not load (then nothing is bound).
void BindWinInet();
// Frees the library when it was loaded; every entry point becomes nil.
void UnbindWinInet();
// Whether the library is loaded.
bool WinInetBound();
