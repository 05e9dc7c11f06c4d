/*
 * Keeps one set of view settings for the whole process, filled by InitViewGlobals and handed out
 * read-only by ViewGlobals. Before that call readers see the defaults of the structure, such as
 * zero sizes and no pen.
 */
#include "iebits.h"
#include "iedefs.h"
#include "ieviewbackground.h"
#include "ieviewunit.h"
#include "iewinhelpers.h"

namespace {

TIEViewGlobals Globals;

}  // namespace

const TIEViewGlobals& ViewGlobals() { return Globals; }

void InitViewGlobals() {
  // A nil window gives the device context of the whole screen, which has to be given back with
  // ReleaseDC.
  HDC Screen = GetDC(nullptr);
  Globals.ScreenBitsPerPixel = GetDeviceCaps(Screen, BITSPIXEL);
  IEScreenDpiX = GetDeviceCaps(Screen, LOGPIXELSX);
  IEScreenDpiY = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(nullptr, Screen);
  Globals.RemoteSession = IsRemoteSession();
  Globals.DefaultDpiX = 300;
  Globals.DefaultDpiY = 300;
  Globals.HasMMX = CPUHasMMX();
  Globals.EdgeX = GetSystemMetrics(SM_CXEDGE);
  Globals.EdgeY = GetSystemMetrics(SM_CYEDGE);
  Globals.BorderX = GetSystemMetrics(SM_CXBORDER);
  Globals.BorderY = GetSystemMetrics(SM_CYBORDER);
  Globals.HScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  Globals.VScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  Globals.PixelGridMinZoom = 400;
  // The inverting mode is the device context's (R2_NOT) when the pen is used.
  if (Globals.InvertingPen == nullptr) Globals.InvertingPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
}

void InitImageViewUnit() { InitViewGlobals(); }

void DoneImageViewUnit() {
  if (Globals.InvertingPen != nullptr) DeleteObject(Globals.InvertingPen);
  // Cleared so that a second call deletes nothing and a later InitViewGlobals makes a new pen.
  Globals.InvertingPen = nullptr;
  FreeGradientFillLibrary();
}
