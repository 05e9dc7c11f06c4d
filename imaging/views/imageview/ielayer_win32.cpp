/*
 * Creates, copies and frees a layer, and maps coordinates between the window and the layer's
 * bitmap. The constructor settles the bitmap first and then resets the settings through
 * SetDefaults. The four mapping methods scale by the displayed size from GetWidth and GetHeight,
 * leave the image's own mapping to OwnerView, and account for the layer's position multiplied by
 * the zoom factor. RotationAngle plays no part in them.
 */
#include <objbase.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ielayer.h"
#include "iesaturatingmath.h"
#include "imagingview.h"

namespace {

// Whether Storage can hold the pixels of a new bitmap Fresh shaped like
// Model: same storage kind, size, format and row layout, its own pixels, and
// no palette that a freshly allocated bitmap would not have.
bool StorageFits(TIEBitmap& Storage, const TIEBitmap& Fresh, const TIEBitmap& Model) {
  // Row alignment is compared with Fresh, since that is what newly allocated pixels would get;
  // size and format come from Model because Fresh has no pixels yet.
  return Storage.Location() == Model.Location() && Storage.GetWidth() == Model.GetWidth() &&
         Storage.GetHeight() == Model.GetHeight() && Storage.GetPixelFormat() == Model.GetPixelFormat() &&
         Storage.RowAlignment() == Fresh.RowAlignment() && Storage.GetPaletteCount() == 0 &&
         !Storage.WrapsHostBitmap() && !Storage.WrapsMemory() && !Storage.IsVoid();
}

}  // namespace

TIELayer::TIELayer(TImagingView* View, bool UseGivenBitmap, TIEBitmap* Bitmap, std::unique_ptr<TIEBitmap> Recycled)
    : OwnerView(View) {
  GUID Guid{};
  CoCreateGuid(&Guid);
  static_assert(sizeof(Guid) == sizeof(LayerGuid));
  // GUID and TGUID are distinct types, so the identity is copied as bytes, which the size check
  // above permits.
  std::memcpy(&LayerGuid, &Guid, sizeof(Guid));
  if (UseGivenBitmap) {
    LayerBitmap = Bitmap;
  } else {
    LayerBitmap = new TIEBitmap();
    if (Bitmap != nullptr) {
      LayerBitmap->SetLocation(Bitmap->Location());
      if (Recycled && StorageFits(*Recycled, *LayerBitmap, *Bitmap)) {
        // Only the storage is taken over: the settings stay a new bitmap's.
        const std::uint8_t Dither = LayerBitmap->DitherMethod;
        Recycled->MoveTo(*LayerBitmap);
        LayerBitmap->DitherMethod = Dither;
        LayerBitmap->Solid = false;
        LayerBitmap->DropAlpha(false, 0);
      } else {
        LayerBitmap->AllocatePixels(Bitmap->GetWidth(), Bitmap->GetHeight(), Bitmap->GetPixelFormat());
      }
    }
  }
  OwnsBitmap = true;
  SetDefaults();
}

TIELayer::~TIELayer() {
  if (OwnsBitmap && LayerBitmap != nullptr) {
    // A framework bitmap that the bitmap only wraps is handed over with it.
    TBitmap* Wrapped = LayerBitmap->WrapsHostBitmap() ? LayerBitmap->AsTBitmap() : nullptr;
    // The wrapping bitmap goes first, while the framework bitmap it refers to still exists.
    // Deleting a null Wrapped does nothing.
    delete LayerBitmap;
    delete Wrapped;
  }
  // An owned block must come from std::malloc or its relatives, because it is released with
  // std::free.
  if (UserBlockSize > 0) std::free(UserBlock);
}

void TIELayer::SetDefaults() {
  Shown = true;
  Opacity = 255;
  LeftPos = 0;
  TopPos = 0;
  DrawnRect = TRect{};
  WidthOverride = 0;
  HeightOverride = 0;
  ClipToBackground = false;
  ShowBox = true;
  Pickable = true;
  EditLocked = false;
  LensOn = false;
  LensRate = 2.0;
  LensShape = 0;
  LensSource = 1;
  BlendOp = 0;
  UserBlock = nullptr;
  UserBlockSize = 0;
  MasksLayerBelow = false;
  ShadeOutside = false;
  DestRect = TRect{};
  SourceRect = TRect{};
  for (TPoint& Corner : Corners) Corner = TPoint{};
  RotationAngle = 0;
  PivotX = 0.5;
  PivotY = 0.5;
}

void TIELayer::Assign(const TIELayer& Source) {
  WidthOverride = Source.WidthOverride;
  HeightOverride = Source.HeightOverride;
  // The pixels go into the bitmap this layer already has, so the LayerBitmap pointer stays the
  // same and must not be null.
  LayerBitmap->Assign(Source.LayerBitmap);
  Shown = Source.Shown;
  ShowBox = Source.ShowBox;
  Pickable = Source.Pickable;
  Opacity = Source.Opacity;
  LeftPos = Source.LeftPos;
  TopPos = Source.TopPos;
  DrawnRect = Source.DrawnRect;
  ClipToBackground = Source.ClipToBackground;
  EditLocked = Source.EditLocked;
  LensOn = Source.LensOn;
  LensRate = Source.LensRate;
  LensShape = Source.LensShape;
  LensSource = Source.LensSource;
  BlendOp = Source.BlendOp;
  UserBlock = Source.UserBlock;
  OwnFilter = Source.OwnFilter;
  UseOwnFilter = Source.UseOwnFilter;
  LayerName = Source.LayerName;
  MasksLayerBelow = Source.MasksLayerBelow;
  ShadeOutside = Source.ShadeOutside;
}

// Each axis has its own override: a 100 by 80 bitmap with WidthOverride 300 and HeightOverride 0
// is displayed at 300 by 80.
std::int32_t TIELayer::GetWidth() const { return WidthOverride != 0 ? WidthOverride : LayerBitmap->GetWidth(); }
std::int32_t TIELayer::GetHeight() const { return HeightOverride != 0 ? HeightOverride : LayerBitmap->GetHeight(); }

void TIELayer::SetRotate(double Angle) {
  // Only exact multiples of 360 become 0, so 720 and -360 do, while 450 is kept as 450 and not
  // reduced to 90.
  const bool WholeTurns = std::trunc(Angle) == Angle && std::fmod(Angle, 360.0) == 0;
  RotationAngle = WholeTurns ? 0 : Angle;
}

std::int32_t TIELayer::ClientToLayerX(std::int32_t X) const {
  const std::int32_t Displayed = GetWidth();
  // A layer displayed at zero width has no pixel to name, and the division below would fail.
  if (Displayed == 0) return 0;
  const std::int32_t B =
      OwnerView->ClientToBitmapX(X - TruncLimited(static_cast<long double>(LeftPos) * OwnerView->ZoomFactorX()));
  // B counts displayed pixels from the layer's left edge. With a 100 pixel wide bitmap displayed
  // at 300, a B of 75 gives 75 / 300 * 100 = 25.
  return TruncLimited(static_cast<long double>(B) / Displayed * LayerBitmap->GetWidth());
}

std::int32_t TIELayer::ClientToLayerY(std::int32_t Y) const {
  const std::int32_t Displayed = GetHeight();
  if (Displayed == 0) return 0;
  const std::int32_t B =
      OwnerView->ClientToBitmapY(Y - TruncLimited(static_cast<long double>(TopPos) * OwnerView->ZoomFactorY()));
  return TruncLimited(static_cast<long double>(B) / Displayed * LayerBitmap->GetHeight());
}

std::int32_t TIELayer::LayerToClientX(std::int32_t X) const {
  const std::int32_t Width = LayerBitmap->GetWidth();
  // The reverse scaling: bitmap column 25 of 100, displayed at 300, becomes 75. An empty bitmap
  // gives 0, so the result is then the layer's left edge.
  const std::int32_t Scaled = Width == 0 ? 0 : TruncLimited(static_cast<long double>(X) / Width * GetWidth());
  return OwnerView->BitmapToClientX(Scaled) +
         TruncLimited(static_cast<long double>(LeftPos) * OwnerView->ZoomFactorX());
}

std::int32_t TIELayer::LayerToClientY(std::int32_t Y) const {
  const std::int32_t Height = LayerBitmap->GetHeight();
  const std::int32_t Scaled = Height == 0 ? 0 : TruncLimited(static_cast<long double>(Y) / Height * GetHeight());
  return OwnerView->BitmapToClientY(Scaled) + TruncLimited(static_cast<long double>(TopPos) * OwnerView->ZoomFactorY());
}
