/*
 * Registers the raw clipboard format; Windows returns 0 on failure.
 */
#include <windows.h>

#include "ieprocessingstartup.h"

std::uint32_t RegisterRawClipboardFormat() { return RegisterClipboardFormatA("IMAGING RAW FORMAT"); }
