/*
 * Carries a layer through a stream by way of TIELayerFields: saving fills the fields and writes
 * them, loading reads them and then applies them. ApplyLayerSettings covers only the settings,
 * filter and name, so LoadLayerFromStream restores the identity, last drawn rectangle, rotation
 * and pivot itself.
 */
#include <cstdint>

#include "iebitmap.h"
#include "ielayer.h"
#include "ielayerrecord.h"
#include "platform.h"

TIELayerFields LayerFieldsOf(const TIELayer& Layer) {
  TIELayerFields F;
  // The settings base is assigned as a whole, so a member added to TIELayerSettings is carried
  // without a change here.
  static_cast<TIELayerSettings&>(F) = Layer;
  F.DrawnRect = Layer.DrawnRect;
  // Only the low half of a 64-bit reference fits; it is never used again.
  F.UserBlockReference = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(Layer.UserBlock));
  // The block's bytes are copied only when its size is known; with size 0 just the reference is
  // recorded.
  if (Layer.UserBlockSize > 0 && Layer.UserBlock != nullptr) {
    const auto* Block = static_cast<const std::uint8_t*>(Layer.UserBlock);
    F.UserBlock.assign(Block, Block + Layer.UserBlockSize);
  }
  F.OwnFilter = Layer.OwnFilter;
  F.LayerName = platform::WideToAnsi(Layer.LayerName);
  F.LayerGuid = Layer.LayerGuid;
  F.RotationAngle = Layer.RotationAngle;
  F.PivotX = Layer.PivotX;
  F.PivotY = Layer.PivotY;
  return F;
}

void ApplyLayerSettings(TIELayer& Layer, const TIELayerFields& F) {
  static_cast<TIELayerSettings&>(Layer) = F;
  // A filter this program does not know draws unfiltered.
  Layer.OwnFilter = F.OwnFilter <= rfProjectWB ? static_cast<TResampleFilter>(F.OwnFilter) : rfNone;
  Layer.LayerName = platform::AnsiToWide(F.LayerName);
}

void SaveLayerToStream(const TIELayer& Layer, TStream& Stream, bool WithBitmap) {
  WriteLayerRecord(Stream, LayerFieldsOf(Layer), WithBitmap ? Layer.LayerBitmap : nullptr);
}

void LoadLayerFromStream(TIELayer& Layer, TStream& Stream) {
  TIELayerFields Fields;
  TIEBitmap Bitmap;
  const bool HasBitmap = ReadLayerRecord(Stream, Fields, Bitmap);
  // A record without a bitmap leaves the layer's present pixels alone.
  if (HasBitmap) Layer.LayerBitmap->Assign(&Bitmap);
  ApplyLayerSettings(Layer, Fields);
  Layer.LayerGuid = Fields.LayerGuid;
  Layer.DrawnRect = Fields.DrawnRect;
  Layer.RotationAngle = Fields.RotationAngle;
  Layer.PivotX = Fields.PivotX;
  Layer.PivotY = Fields.PivotY;
}
