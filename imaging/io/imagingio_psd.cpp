// The I/O component's PSD wrappers: the merged image or the layers of a
// document, loaded into the working bitmap or into an attached image view,
// and a view's layers or the working bitmap saved as a document.
#include <algorithm>
#include <cstring>
#include <memory>

#include "formatregistry.h"
#include "iebitmap.h"
#include "iepsd.h"
#include "iepsdviewlayers.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "safesave.h"

namespace {

// The view that takes a document's layers: an attached image view, once the
// view layer is there.
TIEAttachableView* LayerView(const TIEPsdViewLayers* Hooks, TIEAttachableView* Attached) {
  return Hooks != nullptr && Attached != nullptr && Hooks->HoldsLayers(Attached) ? Attached : nullptr;
}

}  // namespace

void TImagingIO::LoadPsdFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { LoadPsdFile(FileName); })) return;
  FinishAfter([&] {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    DecodePsd(File);
    FParams->FileName = FileName;
  });
}

void TImagingIO::LoadPsdStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadPsdStream(Stream); })) return;
  LoadPsdStreamEx(Stream);
}

void TImagingIO::LoadPsdStreamEx(TStream& Stream) {
  FinishAfter([&] { DecodePsd(Stream); });
}

void TImagingIO::DecodePsd(TStream& Stream) {
  ResetAborting();
  TCodecProgress Progress = NewCodecProgress();
  if (!PrepareBitmap(0)) {
    FAborting = true;
    return;
  }
  FParams->ResetForLoad();
  const TIEPsdViewLayers* Hooks = PsdViewLayers();
  TIEAttachableView* View = LayerView(Hooks, FAttachedImaging);
  const bool LoadLayers = FParams->PsdLoadLayers;
  const bool Replace = FParams->PsdReplaceLayers;
  if (LoadLayers && Replace && View != nullptr) Hooks->RemoveAllLayers(View);
  FWorkingBitmap->DropAlpha(false, 0);
  TIEPsdLayerList Layers;
  ReadPsdStream(Stream, FWorkingBitmap, *FParams, &Layers, LoadLayers, Progress);
  if (LoadLayers && View != nullptr && !Layers.empty()) {
    Hooks->AddLayers(View, Layers, Replace, FParams->Width, FParams->Height);
  } else if (Layers.size() == 1 && !FParams->JpegLoadExifThumbnail()) {
    TakePsdLayerAlpha(Layers.front());
  }
  ApplyDefaultDpi();
  if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
  FParams->FileName.clear();
  FParams->FileType = ioPSD;
  PassDpiToView();
  UpdateAttached();
}

void TImagingIO::TakePsdLayerAlpha(TIEPsdLayer& Layer) {
  TIEBitmap& Image = *FWorkingBitmap;
  if (Image.IsVoid()) return;
  TIEBitmap& Source = *Layer.Bitmap().GetAlphaBitmap();
  TIEBitmap& Alpha = *Image.GetAlphaBitmap();
  Alpha.FillAll(0);
  // The layer's part that lies on the image; a layer may reach past any edge.
  const std::int64_t Left = std::max<std::int64_t>(Layer.LeftPos, 0);
  const std::int64_t Top = std::max<std::int64_t>(Layer.TopPos, 0);
  const std::int64_t Right = std::min<std::int64_t>(std::int64_t{Layer.LeftPos} + Source.GetWidth(), Image.GetWidth());
  const std::int64_t Bottom =
      std::min<std::int64_t>(std::int64_t{Layer.TopPos} + Source.GetHeight(), Image.GetHeight());
  for (std::int64_t Y = Top; Y < Bottom && Left < Right; ++Y) {
    const std::uint8_t* From = Source.GetRow(static_cast<std::int32_t>(Y - Layer.TopPos)) + (Left - Layer.LeftPos);
    std::memcpy(Alpha.GetRow(static_cast<std::int32_t>(Y)) + Left, From, static_cast<std::size_t>(Right - Left));
  }
}

void TImagingIO::WritePsdDocument(TStream& Stream) {
  if (!PrepareBitmap(0)) {
    FAborting = true;
    return;
  }
  TCodecProgress Progress = NewCodecProgress();
  const TIEPsdViewLayers* Hooks = PsdViewLayers();
  if (TIEAttachableView* View = LayerView(Hooks, FAttachedImaging)) {
    TIEBitmap Merged;
    Hooks->RenderLayers(View, Merged);
    TIEPsdLayerList Layers = Hooks->LayersOf(View);
    WritePsdStream(Stream, *FParams, Progress, Layers, Merged);
    return;
  }
  TIEPsdLayerList NoLayers;
  WritePsdStream(Stream, *FParams, Progress, NoLayers, *FWorkingBitmap);
}

void TImagingIO::SavePsdFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { SavePsdFile(FileName); })) return;
  // Stays set when the save does not get as far as its file.
  FAborting = true;
  FinishAfter([&] {
    ResetAborting();
    SaveFileSafely(FileName, FAborting, [this](TStream& File) { WritePsdDocument(File); });
    FParams->FileName = FileName;
    FParams->FileType = ioPSD;
  });
}

void TImagingIO::SavePsdStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { SavePsdStream(Stream); })) return;
  SavePsdStreamEx(Stream);
}

void TImagingIO::SavePsdStreamEx(TStream& Stream) {
  ResetAborting();
  FinishAfter([&] { WritePsdDocument(Stream); });
}
