// The I/O component's DICOM loaders. DICOM files carry no resolution that
// the reader takes, and none is made up for them: the parameters keep what
// they had.
#include <string>

#include "formatregistry.h"
#include "iebitmap.h"
#include "iedicom.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"

void TImagingIO::LoadDicomFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { LoadDicomFile(FileName); })) return;
  // Stays set when the file cannot be opened.
  FAborting = true;
  FinishAfter([&] {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    ReadDicomInto(File);
    FParams->FileName = FileName;
  });
}

void TImagingIO::LoadDicomStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadDicomStream(Stream); })) return;
  FinishAfter([&] {
    ReadDicomInto(Stream);
    FParams->FileName.clear();
  });
}

void TImagingIO::ReadDicomInto(TStream& Stream) {
  ResetAborting();
  if (!PrepareLoad()) return;
  TCodecProgress Progress = NewCodecProgress();
  ReadDicomStream(Stream, *FParams, FWorkingBitmap, Progress, false);
  FParams->FileType = ioDICOM;
  UpdateAttached();
}
