// The text control's part of the library's start-up: the clipboard format
// of formatted text.
#pragma once

#include <cstdint>

// Registers the clipboard format "IMAGING TEXTMEMO".
void InitTextControlUnit();
// Nothing to release.
void DoneTextControlUnit();
// The id the platform gave that format; 0 before the start-up.
std::uint32_t TextMemoClipboardFormat();
