// The I/O component's JPEG 2000 wrappers: JP2 files and bare code streams,
// through one shared load worker and one shared save worker.
#include "formatregistry.h"
#include "iej2000.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "safesave.h"

// Loads and saves JPEG 2000 as JP2 or J2K. The short public methods only choose the constants; the
// file and stream workers below them add the hand-off, FinishAfter and the bookkeeping of name and
// type, and the two Ex methods do the decoding and encoding. Loads pass on only a file type, while
// saves also pass a Format that selects what the encoder writes.
void TImagingIO::LoadJp2File(const std::wstring& FileName) { LoadJpeg2000File(FileName, ioJP2); }

void TImagingIO::LoadJ2kFile(const std::wstring& FileName) { LoadJpeg2000File(FileName, ioJ2K); }

void TImagingIO::LoadJp2Stream(TStream& Stream) { LoadJpeg2000Stream(Stream, ioJP2); }

void TImagingIO::LoadJ2kStream(TStream& Stream) { LoadJpeg2000Stream(Stream, ioJ2K); }

void TImagingIO::SaveJp2File(const std::wstring& FileName) { SaveJpeg2000File(FileName, J2kFormatJP2, ioJP2); }

void TImagingIO::SaveJ2kFile(const std::wstring& FileName) { SaveJpeg2000File(FileName, J2kFormatJ2K, ioJ2K); }

void TImagingIO::SaveJp2Stream(TStream& Stream) { SaveJpeg2000Stream(Stream, J2kFormatJP2); }

void TImagingIO::SaveJ2kStream(TStream& Stream) { SaveJpeg2000Stream(Stream, J2kFormatJ2K); }

// Leaves FileType and UpdateAttached to its callers, and clears FileName, so a file load must set
// the name afterwards.
void TImagingIO::LoadJpeg2000StreamEx(TStream& Stream) {
  ResetAborting();
  if (!PrepareLoad()) return;
  TCodecProgress Progress = NewCodecProgress();
  ReadJpeg2000Stream(Stream, *FWorkingBitmap, *FParams, Progress, false);
  ApplyDefaultDpi();
  // Comes after ApplyDefaultDpi, so that the adjustment sees the final resolutions, and before
  // PassDpiToView, so that the view gets the adjusted ones.
  if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
  FParams->FileName.clear();
  PassDpiToView();
}

void TImagingIO::SaveJpeg2000StreamEx(TStream& Stream, std::int32_t Format) {
  ResetAborting();
  if (!PrepareBitmap(0)) {
    // Set after ResetAborting, so a save without a usable bitmap ends as failed.
    FAborting = true;
    return;
  }
  // Works on the working bitmap itself, so a save can change its pixel format.
  MakeRGBOrBilevel();
  TCodecProgress Progress = NewCodecProgress();
  WriteJpeg2000Stream(Stream, *FWorkingBitmap, *FParams, Progress, Format);
}

void TImagingIO::LoadJpeg2000File(const std::wstring& FileName, std::int32_t FileType) {
  if (HandOffToWorker([this, FileName, FileType] { LoadJpeg2000File(FileName, FileType); })) return;
  // Stays set when the file cannot be opened.
  FAborting = true;
  FinishAfter([&] {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    ResetAborting();
    LoadJpeg2000StreamEx(File);
    FParams->FileName = FileName;
    FParams->FileType = FileType;
    UpdateAttached();
  });
}

// Stream is captured by reference, so it must stay alive until handed-off work is done; the file
// variant copies its name instead.
void TImagingIO::LoadJpeg2000Stream(TStream& Stream, std::int32_t FileType) {
  if (HandOffToWorker([this, &Stream, FileType] { LoadJpeg2000Stream(Stream, FileType); })) return;
  FinishAfter([&] {
    LoadJpeg2000StreamEx(Stream);
    // The wrapper's type, whatever the content was.
    FParams->FileType = FileType;
    UpdateAttached();
  });
}

void TImagingIO::SaveJpeg2000File(const std::wstring& FileName, std::int32_t Format, std::int32_t FileType) {
  if (HandOffToWorker([this, FileName, Format, FileType] { SaveJpeg2000File(FileName, Format, FileType); })) return;
  // Stays set until the file exists.
  FAborting = true;
  FinishAfter([&] {
    ResetAborting();
    // The callback resets FAborting again through SaveJpeg2000StreamEx and may set it, and
    // SaveFileSafely holds that same flag.
    SaveFileSafely(FileName, FAborting, [this, Format](TStream& File) { SaveJpeg2000StreamEx(File, Format); });
    FParams->FileName = FileName;
    FParams->FileType = FileType;
  });
}

// Takes no file type, since a stream save leaves FileName and FileType unchanged.
void TImagingIO::SaveJpeg2000Stream(TStream& Stream, std::int32_t Format) {
  if (HandOffToWorker([this, &Stream, Format] { SaveJpeg2000Stream(Stream, Format); })) return;
  FinishAfter([&] { SaveJpeg2000StreamEx(Stream, Format); });
}
