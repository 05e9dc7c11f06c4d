// The I/O component's JPEG wrappers: the path by which a photo's metadata
// travel from load to save.
#include <optional>
#include <string>
#include <vector>

#include "builtincodecs.h"
#include "exifblock.h"
#include "formatregistry.h"
#include "iebitmap.h"
#include "iebufferedstream.h"
#include "ieexif.h"
#include "iestreams.h"
#include "iexmp.h"
#include "imagingio.h"
#include "ioparams.h"
#include "iostreamheader.h"
#include "jpegfilt.h"
#include "photoshopresolution.h"
#include "safesave.h"

namespace {

constexpr std::int32_t JpegReadBufferSize = 8192;
constexpr char JpegStreamMagic[5] = "JFIF";

// The first APP1 marker whose payload Matches, or -1.
template <typename TMatch>
std::int32_t FindApp1(const TIEMarkerList& Markers, TMatch Matches) {
  for (std::int32_t Index = 0; Index < Markers.Count(); ++Index) {
    if (Markers.MarkerType(Index) == IEMarkerAPP1 && Matches(Markers.MarkerData(Index), Markers.MarkerLength(Index))) {
      return Index;
    }
  }
  return -1;
}

// The first APP1 marker that Matches is replaced by Block in its place, so
// that a photo's blocks keep their order (readers take the first EXIF block);
// without one, Block goes to the end of the list. A block too large for a
// marker raises and leaves the list as it was.
template <typename TMatch>
void ReplaceApp1(TIEMarkerList& Markers, TMatch Matches, const std::vector<std::uint8_t>& Block) {
  const auto Length = static_cast<std::int32_t>(Block.size());
  if (const std::int32_t Old = FindApp1(Markers, Matches); Old >= 0) {
    Markers.SetMarker(Old, IEMarkerAPP1, Block.data(), Length);
  } else {
    Markers.AddMarker(IEMarkerAPP1, Block.data(), Length);
  }
}

// The IPTC block is rebuilt only when a caller changed the items, or when
// nothing else would keep them; otherwise the source's APP13 bytes travel
// unchanged.
void RebuildIptcMarker(TIOParamsVals& Params) {
  TIEMarkerList& Markers = Params.JpegMarkerList;
  const TIEIPTCInfoList& Iptc = Params.IptcInfoList;
  if (!Iptc.Modified() && !(Iptc.Count() > 0 && Markers.Count() == 0)) return;
  const std::vector<std::uint8_t> Block = Iptc.SaveToBuffer(true);
  const std::int32_t App13 = Markers.IndexOf(IEMarkerAPP13);
  if (!Block.empty()) {
    const auto Length = static_cast<std::int32_t>(Block.size());
    if (App13 < 0) {
      Markers.AddMarker(IEMarkerAPP13, Block.data(), Length);
    } else {
      Markers.SetMarker(App13, IEMarkerAPP13, Block.data(), Length);
    }
  } else if (App13 >= 0) {
    Markers.Delete(App13);
  }
}

}  // namespace

void TImagingIO::LoadJpegFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { LoadJpegFile(FileName); })) return;
  // Stays set when the file cannot be opened.
  FAborting = true;
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    FParams->ResetForLoad();
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    TIEBufferedReadStream Buffered(File, JpegReadBufferSize, false);
    ResetAborting();
    TCodecProgress Progress = NewCodecProgress();
    FWorkingBitmap->DropAlpha(false, 0);
    ReadJpegAsLoaded(Buffered, *FWorkingBitmap, *FParams, Progress, false);
    ApplyDefaultDpi();
    if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
    FParams->FileName = FileName;
    FParams->FileType = ioJPEG;
    PassDpiToView();
    UpdateAttached();
  });
}

void TImagingIO::LoadJpegStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadJpegStream(Stream); })) return;
  ResetAborting();
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    FParams->ResetForLoad();
    // A stream header is recognised whatever StreamHeaders says.
    const std::int64_t Start = Stream.Position();
    const std::optional<std::uint32_t> DataLength = ReadStreamHeader(Stream, JpegStreamMagic);
    TCodecProgress Progress = NewCodecProgress();
    FWorkingBitmap->DropAlpha(false, 0);
    ReadJpegAsLoaded(Stream, *FWorkingBitmap, *FParams, Progress, false);
    ApplyDefaultDpi();
    // The decoder may stop anywhere in the data; the header says where the next one begins.
    if (DataLength) Stream.SetPosition(Start + IEStreamHeaderSize + *DataLength);
    if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
    PassDpiToView();
    FParams->FileName.clear();
    FParams->FileType = ioJPEG;
    UpdateAttached();
  });
}

void TImagingIO::SyncPhotoshopResolution() {
  TIEMarkerList& Markers = FParams->JpegMarkerList;
  const std::int32_t App13 = Markers.IndexOf(IEMarkerAPP13);
  if (App13 < 0) return;
  UpdatePhotoshopResolution(Markers.MarkerData(App13), Markers.MarkerLength(App13), FParams->DpiX(), FParams->DpiY());
}

void TImagingIO::UpdateJpegMarkers() {
  SyncPhotoshopResolution();
  RebuildIptcMarker(*FParams);
  TIEMarkerList& Markers = FParams->JpegMarkerList;
  if (FParams->ExifHasData) ReplaceApp1(Markers, IsEXIFBlock, BuildEXIFBlock(*FParams));
  if (!FParams->XmpPacket.empty()) {
    ReplaceApp1(
        Markers, [](const void* Data, std::int32_t Length) { return FindXMPPacket(Data, Length) != nullptr; },
        BuildXMPBlock(FParams->XmpPacket));
  }
}

void TImagingIO::MakeJpegSource() {
  if (!JpegCodesInkOf(*FWorkingBitmap, FParams->JpegColorSpace)) MakeRGBOrBilevel();
}

void TImagingIO::EncodeJpeg(TStream& Stream) {
  TCodecProgress Progress = NewCodecProgress();
  WriteJpegStream(Stream, *FWorkingBitmap, *FParams, Progress);
}

void TImagingIO::SaveJpegFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { SaveJpegFile(FileName); })) return;
  // Stays set when the save does not get as far as its file.
  FAborting = true;
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    MakeJpegSource();
    UpdateJpegMarkers();
    ResetAborting();
    SaveFileSafely(FileName, FAborting, [this](TStream& File) { EncodeJpeg(File); });
    FParams->FileName = FileName;
    FParams->FileType = ioJPEG;
  });
}

void TImagingIO::SaveJpegStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { SaveJpegStream(Stream); })) return;
  ResetAborting();
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    MakeJpegSource();
    UpdateJpegMarkers();
    std::optional<TStreamHeaderWriter> Header;
    if (FStreamHeaders) Header.emplace(Stream, JpegStreamMagic);
    EncodeJpeg(Stream);
    // Written whatever the encoder reported, so that a reader can step over the data.
    if (Header) Header->Finish();
  });
}
