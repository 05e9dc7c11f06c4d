// Drawing a skin part with one colour left out. The platform's TransparentBlt
// builds a mask and scratch bitmaps on every call, which made it the largest
// cost of a skinned repaint; between two 24-bit DIB sections the pixels are
// copied here directly instead, with the same result.
#pragma once

#include <windows.h>

#include "types.h"

// Copies the area of Source's size at From's top-left corner in SourceDC to
// Dest in DC, unstretched, leaving out the pixels of colour Key: what
// TransparentBlt draws for the same areas.
void DrawKeyed(HDC DC, const TRect& Dest, HDC SourceDC, TPoint From, COLORREF Key);
