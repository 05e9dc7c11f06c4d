// The view's side of the processing component's undo and selection limits
// (its selection record and mask, and its layers one record at a time) and of
// the I/O component's layers files.
#include <memory>

#include "iebitmap.h"
#include "ielayer.h"
#include "ielayerrecord.h"
#include "imagingview.h"
#include "imagingviewstatekeeper.h"

TImagingViewStateKeeper::TImagingViewStateKeeper(TImagingView& View) : FView(View) {
  RegisterViewStateKeeper(&View.Attachable(), this);
}

TImagingViewStateKeeper::~TImagingViewStateKeeper() { UnregisterViewStateKeeper(&FView.Attachable()); }

void TImagingViewStateKeeper::WriteSelectionState(TStream& Stream) { FView.WriteSelection(Stream); }

// Mode 1: a selection that no longer fits the image is moved back inside it.
void TImagingViewStateKeeper::ReadSelectionState(TStream& Stream) { FView.ReadSelection(Stream, 1); }

TIEMask& TImagingViewStateKeeper::SelectionMask() { return FView.SelectionMask(); }

bool TImagingViewStateKeeper::SelectionActive() const { return FView.Selected(); }

const TPoint* TImagingViewStateKeeper::SelectionPoints() const { return FView.GetSelectionPoints(); }

std::int32_t TImagingViewStateKeeper::SelectionPointCount() const { return FView.GetSelectionPointCount(); }

std::int32_t TImagingViewStateKeeper::LayerCount() const { return FView.GetLayerCount(); }

std::int32_t TImagingViewStateKeeper::CurrentLayerIndex() const { return FView.CurrentLayerIndex(); }

TIEBitmap& TImagingViewStateKeeper::LayerBitmap(std::int32_t Index) { return *FView.GetLayer(Index).LayerBitmap; }

TGUID TImagingViewStateKeeper::LayerGuid(std::int32_t Index) const { return FView.GetLayer(Index).LayerGuid; }

void TImagingViewStateKeeper::WriteLayerRecord(std::int32_t Index, TStream& Stream, bool WithBitmap) {
  SaveLayerToStream(FView.GetLayer(Index), Stream, WithBitmap);
}

void TImagingViewStateKeeper::ReadLayerRecord(std::int32_t Index, TStream& Stream) {
  LoadLayerFromStream(FView.GetLayer(Index), Stream);
}

void TImagingViewStateKeeper::LayersRestored() { FView.Update(); }

bool TImagingViewStateKeeper::ReadLayers(TStream& Stream) { return FView.ReadLayersStream(Stream); }

void TImagingViewStateKeeper::WriteLayers(TStream& Stream, std::int32_t Codec) {
  FView.WriteLayersStream(Stream, Codec);
}

bool FlattenLayersStream(TStream& Stream, TIEBitmap& Bitmap) {
  const auto View = std::make_unique<TImagingView>(nullptr);
  if (!View->ReadLayersStream(Stream)) return false;
  View->FlattenLayers();
  Bitmap.Assign(View->GetDisplayedBitmap());
  return true;
}
