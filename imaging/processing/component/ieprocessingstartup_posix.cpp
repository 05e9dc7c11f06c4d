// The native build has no clipboard to register a format with.
#include "ieprocessingstartup.h"

std::uint32_t RegisterRawClipboardFormat() { return 0; }
