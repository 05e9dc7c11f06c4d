/*
 * Forwards every stream call to the vector view, which is held by reference and so must outlive
 * the keeper. The reading calls return the view's own result.
 */
#include "ielayersstream.h"
#include "ievect.h"
#include "imagingvectstatekeeper.h"

TImagingVectStateKeeper::TImagingVectStateKeeper(TImagingVect& View) : TImagingViewStateKeeper(View), FVect(View) {}

void TImagingVectStateKeeper::WriteObjects(TStream& Stream) { FVect.WriteObjectsStream(Stream); }

void TImagingVectStateKeeper::WriteObjectsAndLayers(TStream& Stream) {
  // The codec is named only when writing; ReadAllStream is given nothing but the stream.
  FVect.WriteAllStream(Stream, IELayersRawDumpCodec);
}

bool TImagingVectStateKeeper::ReadObjects(TStream& Stream) { return FVect.ReadObjectsStream(Stream); }

bool TImagingVectStateKeeper::ReadObjectsAndLayers(TStream& Stream) { return FVect.ReadAllStream(Stream); }

bool TImagingVectStateKeeper::ReadObjectsOnBlankImage(TStream& Stream) { return FVect.ReadObjectsOnBlankImage(Stream); }
