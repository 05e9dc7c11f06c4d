// The processing module's part of the library's start-up and shut-down.
#pragma once

#include <cstdint>

// Builds the list of 3 × 3 filters and registers the processing clipboard
// format "IMAGING RAW FORMAT".
void InitImageProcessing();
// Frees the list of 3 × 3 filters.
void DoneImageProcessing();

// The id the platform gave the processing clipboard format at start-up; 0
// before it, and where the platform has no clipboard.
std::uint32_t RawClipboardFormat();

// Registers the format's name with the platform's clipboard and answers its id.
std::uint32_t RegisterRawClipboardFormat();
