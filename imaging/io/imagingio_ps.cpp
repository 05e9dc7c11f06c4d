// The I/O component's PostScript wrappers.
#include "formatregistry.h"
#include "iepsfilt.h"
#include "imagingio.h"
#include "ioparams.h"
#include "safesave.h"
#include "stream.h"

void TImagingIO::SavePsFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { SavePsFile(FileName); })) return;
  FinishAfter([&] {
    ResetAborting();
    SaveFileSafely(FileName, FAborting, [this](TStream& File) { EncodePs(File); });
    FParams->FileName = FileName;
    FParams->FileType = ioPS;
  });
}

void TImagingIO::SavePsStream(TStream& Stream) {
  // The stream is captured by reference, so it must outlive the worker's save; SavePsFile copies
  // its file name instead.
  if (HandOffToWorker([this, &Stream] { SavePsStream(Stream); })) return;
  SavePsStreamEx(Stream);
}

void TImagingIO::SavePsStreamEx(TStream& Stream) {
  ResetAborting();
  FinishAfter([&] { EncodePs(Stream); });
}

// Shared by the file and stream saves. The bitmap is converted before writing, which changes the
// working bitmap itself.
void TImagingIO::EncodePs(TStream& Stream) {
  if (!PrepareBitmap(0)) return;
  MakeRGBOrBilevel();
  TCodecProgress Progress = NewCodecProgress();
  WritePsStream(Stream, *FWorkingBitmap, *FParams, Progress);
}

void TImagingIO::ClosePsDocument() {
  // The document is ended while its stream still exists, since ending it uses that stream; only
  // then is the stream released.
  if (FPsDocument) EndPsDocument(std::move(FPsDocument), *FPsDocumentStream);
  FPsDocumentStream.reset();
}
