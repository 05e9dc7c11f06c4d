// One layer of an image view: a bitmap placed over the image with its
// opacity, size override, rotation, blend operation and magnifier settings.
// Layer 0 is the background image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "guid.h"
#include "iebitmap.h"
#include "ielayersstream.h"
#include "ieresamplefilter.h"
#include "types.h"

class TImagingView;

class TIELayer : public TObject, public TIELayerSettings {
 public:
  // UseGivenBitmap: the layer takes Bitmap as its own. Otherwise it makes
  // a bitmap of Bitmap's storage kind, size and pixel format (pixels not
  // copied; empty for a nil Bitmap), on the storage of Recycled when that is
  // of the same kind, size and layout. The layer owns its bitmap either way.
  TIELayer(TImagingView* View, bool UseGivenBitmap, TIEBitmap* Bitmap, std::unique_ptr<TIEBitmap> Recycled = nullptr);
  // Frees the bitmap when the layer owns it, with the framework bitmap it wraps.
  ~TIELayer() override;
  TIELayer(const TIELayer&) = delete;
  TIELayer& operator=(const TIELayer&) = delete;

  // Everything but the filter, the name and the identity back to defaults.
  void SetDefaults();
  // Copies the settings and the pixels; rotation, pivot, identity and
  // ownership stay; the user block is shared, not copied.
  void Assign(const TIELayer& Source);

  // The displayed size: the override when not 0, else the bitmap's.
  std::int32_t GetWidth() const;
  std::int32_t GetHeight() const;
  // Whole turns are stored as 0.
  void SetRotate(double Angle);

  // Window and layer-bitmap coordinates through the view's mapping.
  std::int32_t ClientToLayerX(std::int32_t X) const;
  std::int32_t ClientToLayerY(std::int32_t Y) const;
  std::int32_t LayerToClientX(std::int32_t X) const;
  std::int32_t LayerToClientY(std::int32_t Y) const;

  double RotationAngle = 0;  // degrees, counter-clockwise on screen
  std::unique_ptr<TIEBitmap> CachedAlpha;
  TImagingView* OwnerView;
  TIEBitmap* LayerBitmap = nullptr;
  TRect DrawnRect{};
  void* UserBlock = nullptr;
  std::int32_t UserBlockSize = 0;  // above 0: the layer frees UserBlock
  bool OwnsBitmap = true;
  TResampleFilter OwnFilter = rfNone;
  std::wstring LayerName;
  TRect DestRect{};    // client x, y, width, height of the last drawing
  TRect SourceRect{};  // bitmap x, y, width, height of the last drawing
  TPoint Corners[4]{};
  TGUID LayerGuid{};
  double PivotX = 0.5;
  double PivotY = 0.5;
};
