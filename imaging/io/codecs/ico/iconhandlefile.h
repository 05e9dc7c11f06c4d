// Icon handles written as icon files, so that an icon the platform made can
// be read back by the icon reader or kept as a file.
#pragma once

#include <windows.h>

class TStream;

// Writes Icon at the stream's position as an icon file of one image: its
// colour bitmap at 32 bits a pixel (with the icon's own alpha, where the
// bitmap has one) and its mask, or, for a monochrome icon, its image at 1 bit
// a pixel with a black and white palette and its mask. Raises Exception for a
// handle that is no icon (nothing is written then) and what the stream raises.
void SaveIconToStream(TStream& Stream, HICON Icon);
// The same; false in place of raising.
bool TrySaveIconToStream(TStream& Stream, HICON Icon);
