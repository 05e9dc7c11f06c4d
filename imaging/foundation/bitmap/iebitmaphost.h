// Colour tables between framework bitmaps and TIEBitmap (Windows only).
#pragma once

class TBitmap;
class TIEBitmap;

// The 256 entries of the bitmap's colour table become the grey ramp.
void SetGrayPalette(TBitmap& Bitmap);
// Whether every entry of the colour table (up to 256) is its own index in
// red, green and blue; true for an empty table.
bool HasGrayPalette(const TBitmap& Bitmap);
// Only for a pf8bit bitmap and an ie8p TIEBitmap: the colour table becomes the palette.
void CopyDIBPaletteToIEBitmap(const TBitmap& Bitmap, TIEBitmap& IEBitmap);
