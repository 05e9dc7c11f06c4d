// Without the Windows graphics no framework bitmap ever holds pixels, so the
// format change of framework-bitmap storage has nothing to convert.
#include "iebitmap.h"

void TIEBitmap::ConvertHostPixelsTo(TIEBitmapPixelFormat /*PixelFormat*/) {}
