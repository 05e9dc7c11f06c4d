// Registers an image view's selection and layers with the processing and I/O
// components for the view's whole life, so that area operations keep to the
// selection, undo entries of the selection and the layers reach the view, and
// layers files load into it and save from it.
#pragma once

#include "ieviewstatekeeper.h"

class TImagingView;

class TImagingViewStateKeeper : public TIEViewStateKeeper {
 public:
  explicit TImagingViewStateKeeper(TImagingView& View);
  ~TImagingViewStateKeeper() override;
  TImagingViewStateKeeper(const TImagingViewStateKeeper&) = delete;
  TImagingViewStateKeeper& operator=(const TImagingViewStateKeeper&) = delete;

  void WriteSelectionState(TStream& Stream) override;
  void ReadSelectionState(TStream& Stream) override;
  TIEMask& SelectionMask() override;
  bool SelectionActive() const override;
  const TPoint* SelectionPoints() const override;
  std::int32_t SelectionPointCount() const override;

  std::int32_t LayerCount() const override;
  std::int32_t CurrentLayerIndex() const override;
  TIEBitmap& LayerBitmap(std::int32_t Index) override;
  TGUID LayerGuid(std::int32_t Index) const override;
  void WriteLayerRecord(std::int32_t Index, TStream& Stream, bool WithBitmap) override;
  void ReadLayerRecord(std::int32_t Index, TStream& Stream) override;
  void LayersRestored() override;
  bool ReadLayers(TStream& Stream) override;
  void WriteLayers(TStream& Stream, std::int32_t Codec) override;

 private:
  TImagingView& FView;
};

// Reads the layers into a view of its own, with no owner and no window,
// flattens them and copies the result into Bitmap: the I/O component's way to
// load a layers file when no view is attached.
bool FlattenLayersStream(TStream& Stream, TIEBitmap& Bitmap);
