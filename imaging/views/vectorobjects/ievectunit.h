// The vector objects' part of the library's start-up: the clipboard format
// of vector objects and the registry of custom object classes.
#pragma once

#include <cstdint>

// Registers the clipboard format "IMAGING VECT" (nothing puts data under it)
// and creates the empty registry of custom object classes.
void InitVectUnit();
// Frees the registry and its entries.
void DoneVectUnit();
// The id the platform gave that format; 0 before the start-up.
std::uint32_t VectClipboardFormat();
