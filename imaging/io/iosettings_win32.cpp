#include <windows.h>
// windows.h first: vfw.h needs its types.
#include <vfw.h>

#include "iosettings.h"

void EndAviLibrary() { AVIFileExit(); }

void FreeIOPluginLibrary(platform::THandle Library) {
  if (Library != 0) FreeLibrary(reinterpret_cast<HMODULE>(Library));
}
