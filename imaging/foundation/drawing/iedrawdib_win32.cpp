/*
 * Forwards to the system's DrawDib functions; a handle from IEDrawDibOpen is what the other three
 * take, and IEDrawDibClose must come last.
 */
#include "iedrawdib.h"

HDRAWDIB IEDrawDibOpen() { return DrawDibOpen(); }

BOOL IEDrawDibClose(HDRAWDIB Handle) { return DrawDibClose(Handle); }

UINT IEDrawDibRealize(HDRAWDIB Handle, HDC DC, BOOL Background) { return DrawDibRealize(Handle, DC, Background); }

BOOL IEDrawDibDraw(HDRAWDIB Handle, HDC DC, int XDst, int YDst, int DXDst, int DYDst, BITMAPINFOHEADER* Header,
                   void* Bits, int XSrc, int YSrc, int DXSrc, int DYSrc, UINT Flags) {
  return DrawDibDraw(Handle, DC, XDst, YDst, DXDst, DYDst, Header, Bits, XSrc, YSrc, DXSrc, DYSrc, Flags);
}
