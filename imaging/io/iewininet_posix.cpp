// WinINet exists only on Windows: nothing is ever bound here, and downloads
// fail.
#include "iewininet.h"

void BindWinInet() {}

void UnbindWinInet() {}

bool WinInetBound() { return false; }
