// The I/O component's PNG wrappers: the background colour travels both ways
// between the component and the file's bKGD chunk, and the alpha channel is
// written through a mask.
#include "formatregistry.h"
#include "iebitmap.h"
#include "iebufferedstream.h"
#include "iepixelhelpers.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "pngfilt.h"
#include "safesave.h"

namespace {

constexpr std::int32_t PngReadBufferSize = 65536;

}  // namespace

void TImagingIO::DecodePng(TStream& Stream) {
  if (!PrepareLoad()) return;
  TCodecProgress Progress = NewCodecProgress();
  ReadPngStream(Stream, *FWorkingBitmap, *FParams, Progress, false);
  ApplyDefaultDpi();
  if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
  FParams->FileType = ioPNG;
  PassDpiToView();
  SetBackground(ColorBGRToTColor(FParams->PngBackground));
}

void TImagingIO::LoadPngFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { LoadPngFile(FileName); })) return;
  // Stays set when the file cannot be opened.
  FAborting = true;
  FinishAfter([&] {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    TIEBufferedReadStream Buffered(File, PngReadBufferSize, false);
    ResetAborting();
    // The file's own background, when it has one, replaces the component's.
    FParams->PngBackground = TColorToColorBGR(GetBackground());
    DecodePng(Buffered);
    FParams->FileName = FileName;
    UpdateAttached();
  });
}

void TImagingIO::LoadPngStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadPngStream(Stream); })) return;
  ResetAborting();
  FinishAfter([&] {
    DecodePng(Stream);
    FParams->FileName.clear();
    UpdateAttached();
  });
}

void TImagingIO::EncodePng(TStream& Stream) {
  TCodecProgress Progress = NewCodecProgress();
  WritePngStreamWithAlpha(Stream, *FWorkingBitmap, *FParams, Progress);
}

void TImagingIO::SavePngFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { SavePngFile(FileName); })) return;
  // Stays set until the file exists.
  FAborting = true;
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    ResetAborting();
    SaveFileSafely(FileName, FAborting, [this](TStream& File) { EncodePng(File); });
    FParams->FileName = FileName;
    FParams->FileType = ioPNG;
  });
}

void TImagingIO::SavePngStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { SavePngStream(Stream); })) return;
  ResetAborting();
  FinishAfter([&] {
    if (!PrepareBitmap(0)) {
      FAborting = true;
      return;
    }
    EncodePng(Stream);
  });
}
