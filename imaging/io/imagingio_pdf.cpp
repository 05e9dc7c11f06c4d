// The I/O component's PDF wrappers: one-page documents through the codec's
// save steps, and the closing of a multi-page document that is still open.
#include <optional>

#include "codectable.h"
#include "formatregistry.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "pdffilt.h"
#include "platform.h"
#include "safesave.h"

void TImagingIO::SavePdfFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { SavePdfFile(FileName); })) return;
  FinishAfter([&] {
    // The file exists once the save has begun, even when there turns out to
    // be nothing to write; a file that is there already keeps its content
    // until a whole document takes its place.
    if (!platform::FileExists(FileName)) TIEWideFileStream Created(FileName, fmCreate);
    const std::optional<TIECodec> Codec = CodecFor(ioPDF, false);
    ResetAborting();
    SaveFileSafely(FileName, FAborting, [&](TStream& File) {
      if (Codec) {
        WriteWithCodec(*Codec, ioPDF, &File, std::wstring());
      } else {
        FAborting = true;
      }
    });
    FParams->FileName = FileName;
    FParams->FileType = ioPDF;
  });
}

void TImagingIO::SavePdfStream(TStream& Stream) { SaveCodecStream(ioPDF, Stream); }

void TImagingIO::SavePdfStreamEx(TStream& Stream) {
  RunSynchronously([&] { SaveCodecStream(ioPDF, Stream); });
}

void TImagingIO::ClosePdfDocument() {
  if (!FPdfDocument) return;
  try {
    EndPdfDocument(std::move(FPdfDocument), *FPdfDocumentStream, *FParams);
  } catch (...) {
    // The component's destructor closes the document too, where nothing may raise.
    FAborting = true;
  }
  FPdfDocument.reset();
  FPdfDocumentStream.reset();
}
