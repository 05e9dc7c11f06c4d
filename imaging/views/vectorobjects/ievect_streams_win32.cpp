// The vector view's objects to and from the objects stream and the
// layers-and-objects stream (ievectstream.h). A stream is read aside in full
// and takes the place of the view's objects only when all of it was read.
#include "exceptions.h"
#include "iebitmap.h"
#include "iefieldwriter.h"
#include "iestreams.h"
#include "ievect.h"
#include "ievectstream.h"
#include "imagingproc.h"

bool TImagingVect::ReadObjectsAside(TStream& Stream, TIEVectObjects& Loaded, double& Scale) {
  TVectRecordReadContext Context;
  Context.Template = &Template();
  Context.OwnerView = this;
  return ReadVectObjectsStream(Stream, Loaded, Scale, Context);
}

void TImagingVect::TakeObjectsRead(TIEVectObjects& Loaded, double Scale) {
  // What the mouse was doing with the objects, the edit of a text included,
  // ends with them: a polyline or angle being built, a grip held.
  ResetMouseState();
  ReplaceShapesWith(Loaded);
  for (const std::int32_t Handle : ZOrder())
    if (TVectCustomPart* Part = GetShape(Handle)->CustomPart.Get()) Part->OwnerView = this;
  DoVectorialChanged();
  SetUnitScale(Scale);
}

void TImagingVect::WriteObjectsStream(TStream& Stream) { WriteVectObjectsStream(Stream, *this, FUnitScale); }

bool TImagingVect::ReadObjectsStream(TStream& Stream) {
  TIEVectObjects Loaded;
  double Scale = FUnitScale;
  if (!ReadObjectsAside(Stream, Loaded, Scale)) return false;
  TakeObjectsRead(Loaded, Scale);
  return true;
}

void TImagingVect::WriteAllStream(TStream& Stream, std::int32_t Codec) {
  // The offset is absolute, as the reader takes it, wherever the stream starts.
  const std::int64_t Start = Stream.Position();
  TIEFieldWriter Out(Stream);
  Out.Int32(0);
  WriteLayersStream(Stream, Codec);
  const std::int64_t ObjectsStart = Stream.Position();
  Stream.SetPosition(Start);
  Out.Int32(static_cast<std::int32_t>(ObjectsStart));
  Stream.SetPosition(ObjectsStart);
  WriteObjectsStream(Stream);
}

bool TImagingVect::ReadAllStream(TStream& Stream) {
  const std::int64_t ObjectsStart = ReadLayersAndObjectsOffset(Stream);
  const std::int64_t LayersStart = Stream.Position();
  // The objects first, aside: the layers are replaced only when both parts
  // read well, and the objects after them.
  TIEVectObjects Loaded;
  double Scale = FUnitScale;
  Stream.SetPosition(ObjectsStart);
  if (!ReadObjectsAside(Stream, Loaded, Scale)) return false;
  const std::int64_t End = Stream.Position();
  Stream.SetPosition(LayersStart);
  if (!ReadLayersStream(Stream)) return false;
  TakeObjectsRead(Loaded, Scale);
  Stream.SetPosition(End);
  return true;
}

bool TImagingVect::ReadObjectsOnBlankImage(TStream& Stream) {
  if (!ReadObjectsStream(Stream)) return false;
  const TRect Extent = GetObjectsExtent();
  TImagingProc& Proc = GetProcCompanion();
  // A view without an image has nothing to resize: it gets one of that size.
  TIEBitmap& Image = *GetDisplayedBitmap();
  if (Image.GetWidth() < 1 || Image.GetHeight() < 1) {
    if (Extent.Right > 0 && Extent.Bottom > 0) Image.AllocatePixels(Extent.Right, Extent.Bottom, ie24RGB);
  } else {
    Proc.ImageResize(Extent.Right, Extent.Bottom, 0, 0, 255);
  }
  Proc.Fill(TIEColorBGR{255, 255, 255});
  GetAlphaBitmap()->FillAll(0);
  Update();
  return true;
}

bool TImagingVect::ReadObjectsFile(const std::wstring& FileName) {
  if (FileName.empty()) return false;
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  return ReadObjectsStream(File);
}

bool TImagingVect::ReadAllFile(const std::wstring& FileName) {
  if (FileName.empty()) return false;
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  return ReadAllStream(File);
}

void TImagingVect::WriteObjects(TStream& Stream, std::int32_t hobj) {
  if (hobj == IEVectAllObjects || hobj == IEVectNoObject) {
    WriteVectShapeRecords(Stream, *this);
  } else if (hobj >= 0) {
    if (const TVectShapeRec* Record = GetShape(hobj)) WriteVectShapeRecord(Stream, *Record, hobj);
  }
}
