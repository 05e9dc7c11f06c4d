// The I/O component's loaders of headerless raw pixels, which fill a bitmap
// that the caller has sized.
#include <string>

#include "formatregistry.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "rawpixelfilt.h"

void TImagingIO::LoadHeaderlessFile(const std::wstring& FileName) {
  if (FileName.empty()) return;
  if (HandOffToWorker([this, FileName] { LoadHeaderlessFile(FileName); })) return;
  FinishAfter([&] {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    DecodeHeaderless(File);
    FParams->FileName = FileName;
  });
}

void TImagingIO::LoadHeaderlessStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadHeaderlessStream(Stream); })) return;
  LoadHeaderlessStreamEx(Stream);
}

void TImagingIO::LoadHeaderlessStreamEx(TStream& Stream) {
  FinishAfter([&] { DecodeHeaderless(Stream); });
}

void TImagingIO::DecodeHeaderless(TStream& Stream) {
  ResetAborting();
  if (!PrepareBitmap(0)) return;
  FParams->ResetForLoad();
  TCodecProgress Progress = NewCodecProgress();
  FWorkingBitmap->DropAlpha(false, 0);
  // The pixels carry no resolution of their own, and none is made up for them.
  ReadRawPixelStream(Stream, *FWorkingBitmap, *FParams, Progress);
  FParams->FileName.clear();
  FParams->FileType = ioRawPixels;
  UpdateAttached();
}
