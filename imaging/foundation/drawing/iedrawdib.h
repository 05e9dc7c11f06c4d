// The Video for Windows DIB drawing functions as the views call them: each
// passes its arguments through unchanged and answers the function's result.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <vfw.h>

HDRAWDIB IEDrawDibOpen();
BOOL IEDrawDibClose(HDRAWDIB Handle);
UINT IEDrawDibRealize(HDRAWDIB Handle, HDC DC, BOOL Background);
BOOL IEDrawDibDraw(HDRAWDIB Handle, HDC DC, int XDst, int YDst, int DXDst, int DYDst, BITMAPINFOHEADER* Header,
                   void* Bits, int XSrc, int YSrc, int DXSrc, int DYSrc, UINT Flags);
