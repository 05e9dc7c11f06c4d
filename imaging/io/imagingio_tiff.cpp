// The I/O component's TIFF wrappers: pages, alpha, and the stream header that
// lets several images follow one another in one stream.
#include <memory>
#include <optional>
#include <string>

#include "formatregistry.h"
#include "iebitmap.h"
#include "iebufferedstream.h"
#include "iemask.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "iosettings.h"
#include "iostreamheader.h"
#include "safesave.h"
#include "tiffilt.h"

namespace {

// The reader seeks to every directory and strip: the buffer spares the
// source a call for each small read.
constexpr std::int32_t TiffReadBufferSize = 8192;
constexpr char TiffStreamMagic[5] = "TIFF";

}  // namespace

std::int32_t TImagingIO::LoadTiffFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { LoadTiffFile(FileName); })) return -1;
  std::int32_t Pages = 0;
  FinishAfter([&] {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    Pages = DecodeTiff(File, false);
    FParams->FileName = FileName;
  });
  return Pages;
}

std::int32_t TImagingIO::LoadTiffStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadTiffStream(Stream); })) return -1;
  return LoadTiffStreamEx(Stream, FStreamHeaders);
}

std::int32_t TImagingIO::LoadTiffStreamEx(TStream& Stream, bool WithHeader) {
  std::int32_t Pages = 0;
  FinishAfter([&] { Pages = DecodeTiff(Stream, WithHeader); });
  return Pages;
}

std::int32_t TImagingIO::DecodeTiff(TStream& Stream, bool WithHeader) {
  ResetAborting();
  if (!PrepareBitmap(0)) return 0;
  FParams->ResetForLoad();
  const std::int64_t Start = Stream.Position();
  TIEBufferedReadStream Buffered(Stream, TiffReadBufferSize, IEBufferedReadRelativeOrigin);
  std::optional<std::uint32_t> DataLength;
  if (WithHeader) {
    DataLength = ReadStreamHeader(Buffered, TiffStreamMagic);
    if (!DataLength) {
      FAborting = true;
      return 0;
    }
  }
  TCodecProgress Progress = NewCodecProgress();
  FWorkingBitmap->DropAlpha(false, 0);
  std::unique_ptr<TIEMask> Mask;
  std::int32_t Pages = 0;
  // The offsets of a TIFF behind a stream header count from the stream's
  // start, as the saver writes them.
  ReadTiffStream(FWorkingBitmap, Buffered, Pages, FParams.get(), Progress, Mask, {.OffsetsFromStart = !WithHeader});
  // The reader may stop anywhere in the data; the header says where the next one begins.
  if (DataLength) Stream.SetPosition(Start + IEStreamHeaderSize + *DataLength);
  ApplyDefaultDpi();
  TakeMaskAsAlpha(Mask.get());
  if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
  FParams->FileName.clear();
  FParams->FileType = ioTIFF;
  PassDpiToView();
  UpdateAttached();
  return Pages;
}

void TImagingIO::SaveTiffFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { SaveTiffFile(FileName); })) return;
  // Stays set when the save does not get as far as its file.
  FAborting = true;
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    ResetAborting();
    SaveFileSafely(FileName, FAborting, [this](TStream& File) {
      TCodecProgress Progress = NewCodecProgress();
      WriteTiffStream(File, false, FWorkingBitmap, *FParams, Progress);
    });
    FParams->FileName = FileName;
    FParams->FileType = ioTIFF;
  });
}

void TImagingIO::SaveTiffStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { SaveTiffStream(Stream); })) return;
  ResetAborting();
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    std::optional<TStreamHeaderWriter> Header;
    if (FStreamHeaders) Header.emplace(Stream, TiffStreamMagic);
    TCodecProgress Progress = NewCodecProgress();
    WriteTiffStream(Stream, false, FWorkingBitmap, *FParams, Progress);
    // Written whatever the writer reported, so that a reader can step over the data.
    if (Header) Header->Finish();
  });
}
