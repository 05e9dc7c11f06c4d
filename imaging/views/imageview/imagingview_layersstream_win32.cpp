// The view's layers to and from the layers stream (ielayersstream.h).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "exceptions.h"
#include "iebitmap.h"
#include "ielayer.h"
#include "ielayerrecord.h"
#include "ielayersstream.h"
#include "ielimits.h"
#include "iestreams.h"
#include "imagingio.h"
#include "imagingview.h"
#include "ioparams.h"

namespace {

constexpr std::int32_t TiffFileType = 1;
constexpr std::int32_t PngFileType = 8;

// Reads one layer's bitmap into Bitmap, by the stream's codec.
void ReadLayerBitmap(TStream& Stream, std::int32_t Codec, const TIELayerEntry& Entry, TIEBitmap& Bitmap) {
  if (Codec == IELayersRawDumpCodec) {
    ReadCompressedRawDump(Stream, Entry, Bitmap);
    return;
  }
  TImagingIO Loader(nullptr);
  Loader.SetAsyncMode(false);
  Loader.BindBitmap(&Bitmap);
  // A mask keeps its one grey channel.
  Loader.SetNativePixelFormat(Entry.Fields.MasksLayerBelow);
  Stream.SetPosition(Entry.BitmapOffset);
  Loader.LoadImageStreamAs(Stream, Codec);
  if (Loader.Aborting()) throw EReadError("Stream read error");
}

// Reads every layer of Contents into Loaded, each of the storage kind of
// Kind, as a layer the view adds. The view holds them all at once: together
// they stay within the pixels and the bytes that one image may take, each
// refused before it is allocated when it would pass them.
void ReadLayersAside(TImagingView& View, TIEBitmap* Kind, TStream& Stream, const TIELayersContents& Contents,
                     std::vector<std::unique_ptr<TIELayer>>& Loaded) {
  const TIELimits Limits = IELimits();
  TIEMemoryCharge Charge(Limits.MaxImageBytes, Limits.MaxPixels);
  for (const TIELayerEntry& Entry : Contents.Layers) {
    auto Layer = std::make_unique<TIELayer>(&View, false, Kind);
    ApplyLayerSettings(*Layer, Entry.Fields);
    if (!Entry.Fields.UserBlock.empty()) {
      Layer->UserBlock = std::malloc(Entry.Fields.UserBlock.size());
      if (Layer->UserBlock == nullptr) throw EOutOfMemory("Out of memory");
      std::memcpy(Layer->UserBlock, Entry.Fields.UserBlock.data(), Entry.Fields.UserBlock.size());
      Layer->UserBlockSize = static_cast<std::int32_t>(Entry.Fields.UserBlock.size());
    }
    TIEBitmap& Bitmap = *Layer->LayerBitmap;
    {
      const TIEChargeCeiling Ceiling(Charge);
      ReadLayerBitmap(Stream, Contents.Header.Codec, Entry, Bitmap);
    }
    const std::int64_t Pixels = std::int64_t{Bitmap.GetWidth()} * Bitmap.GetHeight();
    if (!Charge.Charge(static_cast<std::uint64_t>(Bitmap.HeldBytes()), static_cast<std::uint64_t>(Pixels)))
      throw EReadError("Stream read error");
    Loaded.push_back(std::move(Layer));
  }
}

}  // namespace

void TImagingView::WriteLayersStream(TStream& Stream, std::int32_t Codec) {
  // TIFF pages would not stay apart in one stream.
  if (Codec == TiffFileType) Codec = PngFileType;
  StoreCurrentBitmapInLayer();
  const std::int32_t Count = GetLayerCount();
  WriteLayersHeader(Stream, Codec, Count);
  std::vector<std::int64_t> OffsetFields;
  for (const auto& Layer : FLayers) OffsetFields.push_back(WriteLayerProperties(Stream, LayerFieldsOf(*Layer)));
  const std::int32_t WasCurrent = FCurrentLayer;
  const bool FallsBack = FUnselectableFallsBack;
  // Every layer must be selectable to be written through the companion.
  FUnselectableFallsBack = false;
  try {
    for (std::int32_t I = 0; I < Count; ++I) {
      PatchLayerBitmapOffset(Stream, OffsetFields[static_cast<std::size_t>(I)], Stream.Position());
      TIEBitmap& Bitmap = *GetLayer(I).LayerBitmap;
      if (Codec == IELayersRawDumpCodec) {
        WriteCompressedRawDump(Stream, Bitmap);
      } else {
        SelectLayer(I);
        TIOParamsVals& Params = GetIOCompanion().Params();
        Params.BitsPerSample = Bitmap.GetPixelFormat() == ie1g ? 1 : 8;
        Params.SamplesPerPixel = Bitmap.GetPixelFormat() == ie1g || Bitmap.GetPixelFormat() == ie8g ? 1 : 3;
        GetIOCompanion().SaveImageStreamAs(Stream, Codec);
      }
      Stream.Seek(std::int64_t{0}, soEnd);
    }
  } catch (...) {
    SelectLayer(WasCurrent);
    FUnselectableFallsBack = FallsBack;
    throw;
  }
  SelectLayer(WasCurrent);
  FUnselectableFallsBack = FallsBack;
}

bool TImagingView::ReadLayersStream(TStream& Stream) {
  TIELayersContents Contents;
  if (!ReadLayersContents(Stream, Contents)) return false;
  if (Contents.Header.Version > 0) {
    StoreCurrentBitmapInLayer();
    // The layers are read aside and take the place of the view's only when
    // all of them were read: a damaged stream leaves the view as it was.
    std::vector<std::unique_ptr<TIELayer>> Loaded;
    try {
      ReadLayersAside(*this, FCurrentBitmap, Stream, Contents, Loaded);
    } catch (const std::bad_alloc&) {
      // Memory running out is one more way for the stream to be unreadable.
      throw EReadError("Stream read error");
    }
    if (Loaded.empty()) {
      while (GetLayerCount() > 1) RemoveLayer(GetLayerCount() - 1);
    } else {
      FLayers.swap(Loaded);
      FCurrentLayer = GetLayerCount() - 1;
      FCurrentBitmap = FLayers.back()->LayerBitmap;
      // A selection drawn on a layer that is gone means nothing on the new ones.
      RemoveSelection();
      NotifyChangeListeners();
    }
  }
  Stream.SetPosition(Contents.RecordsEnd);
  if (FIOCompanion != nullptr) {
    TIOParamsVals& Params = FIOCompanion->Params();
    Params.Width = Params.OriginalWidth = GetLayer(0).LayerBitmap->GetWidth();
    Params.Height = Params.OriginalHeight = GetLayer(0).LayerBitmap->GetHeight();
  }
  Update();
  return true;
}

bool TImagingView::ReadLayersFile(const std::wstring& FileName) {
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  return ReadLayersStream(File);
}
