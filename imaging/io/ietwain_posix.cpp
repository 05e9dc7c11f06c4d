// No TWAIN source manager or proxy window exists on this platform.
#include "ietwain.h"

bool IsTwainProxyWindow(std::uintptr_t) { return false; }

void DestroyTwainProxy(std::uintptr_t) {}

void FreeTwainSourceManager(std::uintptr_t) {}
