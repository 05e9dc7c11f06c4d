#include "iebitmap.h"
#include "ielayersstream.h"
#include "ievect.h"
#include "imagingproc.h"
#include "imagingvectstatekeeper.h"

TImagingVectStateKeeper::TImagingVectStateKeeper(TImagingVect& View) : TImagingViewStateKeeper(View), FVect(View) {}

void TImagingVectStateKeeper::WriteObjects(TStream& Stream) { FVect.WriteObjectsStream(Stream); }

void TImagingVectStateKeeper::WriteObjectsAndLayers(TStream& Stream) {
  FVect.WriteAllStream(Stream, IELayersRawDumpCodec);
}

bool TImagingVectStateKeeper::ReadObjects(TStream& Stream) { return FVect.ReadObjectsStream(Stream); }

bool TImagingVectStateKeeper::ReadObjectsAndLayers(TStream& Stream) { return FVect.ReadAllStream(Stream); }

bool TImagingVectStateKeeper::ReadObjectsOnBlankImage(TStream& Stream) {
  if (!FVect.ReadObjectsStream(Stream)) return false;
  const TRect Extent = FVect.GetObjectsExtent();
  TImagingProc& Proc = FVect.GetProcCompanion();
  // A view without an image has nothing to resize: it gets one of that size.
  TIEBitmap& Image = *FVect.GetDisplayedBitmap();
  if (Image.GetWidth() < 1 || Image.GetHeight() < 1) {
    if (Extent.Right > 0 && Extent.Bottom > 0) Image.AllocatePixels(Extent.Right, Extent.Bottom, ie24RGB);
  } else {
    Proc.ImageResize(Extent.Right, Extent.Bottom, 0, 0, 255);
  }
  Proc.Fill(TIEColorBGR{255, 255, 255});
  FVect.GetAlphaBitmap()->FillAll(0);
  FVect.Update();
  return true;
}
