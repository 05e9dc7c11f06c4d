/*
 * Carries a layer's properties between a live TIELayer and a stream, with the plain TIELayerFields
 * record as the stage in between. Saving fills the record from the layer and hands it to
 * WriteLayerRecord, with or without the bitmap. Loading runs the other way: ReadLayerRecord fills
 * a record and a local bitmap, and only then is the layer changed.
 */
#include <cstdint>

#include "iebitmap.h"
#include "ielayer.h"
#include "ielayerrecord.h"
#include "platform.h"

TIELayerFields LayerFieldsOf(const TIELayer& Layer) {
  TIELayerFields F;
  F.WidthOverride = Layer.WidthOverride;
  F.HeightOverride = Layer.HeightOverride;
  F.Shown = Layer.Shown;
  F.ShowBox = Layer.ShowBox;
  F.Pickable = Layer.Pickable;
  F.Opacity = Layer.Opacity;
  F.LeftPos = Layer.LeftPos;
  F.TopPos = Layer.TopPos;
  F.DrawnRect = Layer.DrawnRect;
  F.ClipToBackground = Layer.ClipToBackground;
  F.EditLocked = Layer.EditLocked;
  F.LensOn = Layer.LensOn;
  F.LensRate = Layer.LensRate;
  F.LensShape = Layer.LensShape;
  F.LensSource = Layer.LensSource;
  F.BlendOp = Layer.BlendOp;
  // Only the low half of a 64-bit reference fits; it is never used again.
  F.UserBlockReference = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(Layer.UserBlock));
  // The bytes themselves are copied, so the record doesn't depend on the layer's block afterwards.
  // A null pointer or a size of zero or less adds no bytes.
  if (Layer.UserBlockSize > 0 && Layer.UserBlock != nullptr) {
    const auto* Block = static_cast<const std::uint8_t*>(Layer.UserBlock);
    F.UserBlock.assign(Block, Block + Layer.UserBlockSize);
  }
  F.OwnFilter = Layer.OwnFilter;
  F.UseOwnFilter = Layer.UseOwnFilter;
  F.LayerName = platform::WideToAnsi(Layer.LayerName);
  F.MasksLayerBelow = Layer.MasksLayerBelow;
  F.ShadeOutside = Layer.ShadeOutside;
  F.LayerGuid = Layer.LayerGuid;
  F.RotationAngle = Layer.RotationAngle;
  F.PivotX = Layer.PivotX;
  F.PivotY = Layer.PivotY;
  return F;
}

// Leaves the layer's GUID, drawn rectangle, rotation angle and pivot as they were; a caller that
// wants those from the record sets them itself, as LoadLayerFromStream does.
void ApplyLayerSettings(TIELayer& Layer, const TIELayerFields& F) {
  Layer.WidthOverride = F.WidthOverride;
  Layer.HeightOverride = F.HeightOverride;
  Layer.Shown = F.Shown;
  Layer.ShowBox = F.ShowBox;
  Layer.Pickable = F.Pickable;
  Layer.Opacity = F.Opacity;
  Layer.LeftPos = F.LeftPos;
  Layer.TopPos = F.TopPos;
  Layer.ClipToBackground = F.ClipToBackground;
  Layer.EditLocked = F.EditLocked;
  Layer.LensOn = F.LensOn;
  Layer.LensRate = F.LensRate;
  Layer.LensShape = F.LensShape;
  Layer.LensSource = F.LensSource;
  Layer.BlendOp = F.BlendOp;
  // A filter this program does not know draws unfiltered.
  Layer.OwnFilter = F.OwnFilter <= rfProjectWB ? static_cast<TResampleFilter>(F.OwnFilter) : rfNone;
  Layer.UseOwnFilter = F.UseOwnFilter;
  Layer.LayerName = platform::AnsiToWide(F.LayerName);
  Layer.MasksLayerBelow = F.MasksLayerBelow;
  Layer.ShadeOutside = F.ShadeOutside;
}

void SaveLayerToStream(const TIELayer& Layer, TStream& Stream, bool WithBitmap) {
  WriteLayerRecord(Stream, LayerFieldsOf(Layer), WithBitmap ? Layer.LayerBitmap : nullptr);
}

void LoadLayerFromStream(TIELayer& Layer, TStream& Stream) {
  TIELayerFields Fields;
  TIEBitmap Bitmap;
  // Reading into locals means that an exception thrown here leaves the layer untouched.
  const bool HasBitmap = ReadLayerRecord(Stream, Fields, Bitmap);
  // Without a bitmap in the record the layer keeps its present image. With one, LayerBitmap must
  // already exist, as it is filled and not created here.
  if (HasBitmap) Layer.LayerBitmap->Assign(&Bitmap);
  ApplyLayerSettings(Layer, Fields);
  Layer.LayerGuid = Fields.LayerGuid;
  Layer.DrawnRect = Fields.DrawnRect;
  Layer.RotationAngle = Fields.RotationAngle;
  Layer.PivotX = Fields.PivotX;
  Layer.PivotY = Fields.PivotY;
}
