// The I/O component's AVI frames: one video file open at a time, read frame
// by frame through the platform's AVI library.
#include "formatregistry.h"
#include "ieavifile.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

// Bits per sample and samples per pixel of a frame of BitCount bits; a
// count that names neither leaves Params' own.
void SetAviSampleLayout(TIOParamsVals& Params, std::int32_t BitCount) {
  switch (BitCount) {
    case 1:
    case 4:
    case 8:
      Params.BitsPerSample = BitCount;
      Params.SamplesPerPixel = 1;
      break;
    case 15:
      Params.BitsPerSample = 5;
      Params.SamplesPerPixel = 3;
      break;
    case 16:
    case 24:
    case 32:
      Params.BitsPerSample = 8;
      Params.SamplesPerPixel = 3;
      break;
    default: break;
  }
}

}  // namespace

std::int32_t TImagingIO::OpenAviFile(const std::wstring& FileName) {
  FAborting = false;
  CloseAviFile();
  FParams->SetImageCount(0);
  FParams->FileName = FileName;
  FParams->FileType = ioUnknown;
  FAviFile = TIEAviFile::Open(FileName);
  if (FAviFile == nullptr) {
    FAborting = true;
    return 0;
  }
  FParams->SetImageCount(AviFrameCount(FAviFile->Timing()));
  FParams->AviFrameDelay = 0;
  return FParams->AviFrameCount;
}

void TImagingIO::LoadAviFrame(std::int32_t Index) {
  if (HandOffToWorker([this, Index] { LoadAviFrame(Index); })) return;
  ResetAborting();
  FinishAfter([&] {
    // A negative index is out of range as well.
    const auto Frame = static_cast<std::uint32_t>(Index);
    if (FAviFile == nullptr || Frame >= FAviFile->Timing().Length || !PrepareLoad()) {
      FAborting = true;
      return;
    }
    FParams->SetImageCount(AviFrameCount(FAviFile->Timing()));
    FParams->AviFrameDelay = AviFrameDelay(FAviFile->Timing());
    const std::int32_t BitCount = FAviFile->DrawFrame(Frame, *FWorkingBitmap);
    // The bitmap still holds what it held, which must not pass for this frame.
    if (BitCount == 0) {
      FAborting = true;
      return;
    }
    SetAviSampleLayout(*FParams, BitCount);
    FParams->SetDpiX(IEDefaultDpiX);
    FParams->SetDpiY(IEDefaultDpiY);
    FParams->Width = FWorkingBitmap->GetWidth();
    FParams->Height = FWorkingBitmap->GetHeight();
    FParams->OriginalWidth = FParams->Width;
    FParams->OriginalHeight = FParams->Height;
    FParams->ColorMap.clear();
    UpdateAttached();
  });
}

void TImagingIO::CloseAviFile() {
  // A worker may be reading a frame of it.
  if (!IsWorkerThread()) WaitWorkerThreads(false);
  FAviFile.reset();
}

void TImagingIO::LoadAviFile(const std::wstring& FileName) {
  // As a whole: a worker reading the frame while the caller went on to close
  // the file would read a released one.
  if (HandOffToWorker([this, FileName] { LoadAviFile(FileName); })) return;
  try {
    FinishIfRaises([&] { OpenAviFile(FileName); });
    LoadAviFrame(FParams->ImageIndex());
  } catch (...) {
    CloseAviFile();
    throw;
  }
  CloseAviFile();
  FParams->FileName = FileName;
  FParams->FileType = ioAVI;
}
