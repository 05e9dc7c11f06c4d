// The I/O component's side of an acquisition: the bitmaps a device source
// delivers become the working bitmap, unless the program takes them itself.
#include "iebitmap.h"
#include "imagingio.h"

void TImagingIO::ReceiveAcquiredBitmap(TIEBitmap* Bitmap, TIOParamsVals*& Params) {
  if (!PrepareBitmap(0)) return;
  bool Handled = false;
  FireAcquireBitmap(Bitmap, Handled);
  if (Handled) return;
  Params = FParams.get();
  FWorkingBitmap->Assign(Bitmap);
  if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
  UpdateAttached();
}

void TImagingIO::FireAcquireBitmap(TIEBitmap* Bitmap, bool& Handled) {
  if (OnAcquireBitmap) OnAcquireBitmap(this, Bitmap, Handled);
}

void TImagingIO::ResetAcquireState() { FAcquireCounter = 0; }
