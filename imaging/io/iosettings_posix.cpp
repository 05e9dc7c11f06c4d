// Neither an AVI library nor plug-in libraries exist on this platform.
#include "iosettings.h"

void EndAviLibrary() {}

void FreeIOPluginLibrary(platform::THandle) {}
