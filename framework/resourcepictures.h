// Pictures of the program's own resources.
#pragma once

class TBitmap;

// Target becomes a 24-bit copy of the bitmap resource Name of the program's
// module, at its own size. Raises when the program has no such resource.
void LoadResourcePicture(TBitmap& Target, const wchar_t* Name);
