/*
 * Resets the acquisition settings of an I/O component and works out the size that makes an image's
 * pixels square. The constructor and any later reset share ClearSourcesAndCapabilities, so a new
 * object and a cleared one agree on the values it sets. SquarePixelGeometry is independent of that
 * state: it picks the side to stretch or shrink and leaves the arithmetic and range check to
 * ScaleSide.
 */
#include "ieacquire.h"

#include <cmath>
#include <limits>

TIETWainParams::TIETWainParams(TComponent* Owner, bool MultiImageOwner)
    : FOwner(Owner), FMultiImageOwner(MultiImageOwner) {
  // Runs after FMultiImageOwner is set, because the reset reads it. The in-class defaults differ
  // from the reset values (Gamma is 0 there, 2.2 here).
  ClearSourcesAndCapabilities();
}

TIETWainParams::~TIETWainParams() { ReleaseTwainShared(Shared); }

void TIETWainParams::ClearSourcesAndCapabilities() {
  Sources.clear();
  SelectSourceOnAcquire = true;
  SelectedSource = 0;
  SourceListValid = false;
  CapabilitiesValid = false;
  TIETWainCapabilities& Caps = Capabilities;
  // Pointers make Clear act on the members themselves; a braced list of values would hold copies.
  for (TIEDoubleList* List : {&Caps.XResolution, &Caps.YResolution, &Caps.XScaling, &Caps.YScaling, &Caps.Threshold,
                              &Caps.Rotation, &Caps.Shadow, &Caps.Highlight}) {
    List->Clear();
  }
  for (TIEIntegerList* List : {&Caps.PixelType, &Caps.BitDepth, &Caps.Orientation, &Caps.Compression}) List->Clear();
  Caps.Gamma = 2.2;
  Caps.Contrast = 0;
  Caps.Brightness = 0;
  Caps.FeederEnabled = FMultiImageOwner;
  Caps.UndefinedImageSize = true;
  Caps.AcquireFrame = {};
  Caps.ShowSettingsDialog = true;
  Caps.ShowProgressIndicators = true;
  Caps.ModalDialog = false;
  Caps.AutoFeed = FMultiImageOwner;
  Caps.DuplexEnabled = false;
  Caps.AutoBright = false;
  Caps.AcquireAllPages = FMultiImageOwner;
  Caps.BufferedMemoryTransfer = false;
  Caps.FileTransfer = false;
  Caps.NativeTransfer = false;
  Caps.AutoScan = false;
  Caps.ClearPage = false;
  Caps.PhysicalWidth = -1.0;
  Caps.PhysicalHeight = -1.0;
  AppVersionInfo.clear();
  AppManufacturer.clear();
  AppProductFamily.clear();
  AppProductName.clear();
  CompatibilityMode = false;
  LastError = 0;
  LastErrorText.clear();
}

namespace {

// Trunc(Side / From x To) in extended precision; nothing when it leaves the
// 32-bit range. A side never shrinks to nothing: that would lose the image.
std::optional<std::int32_t> ScaleSide(std::int32_t Side, std::int32_t From, std::int32_t To) {
  const long double Scaled = std::trunc(static_cast<long double>(Side) / From * To);
  // Tested before the cast, since converting an out-of-range floating value to an integer is
  // undefined.
  if (Scaled > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return Scaled < 1 ? 1 : static_cast<std::int32_t>(Scaled);
}

}  // namespace

std::optional<TIESquarePixelGeometry> SquarePixelGeometry(std::int32_t Width, std::int32_t Height, std::int32_t DpiX,
                                                          std::int32_t DpiY) {
  // Guarantees ScaleSide a non-zero divisor and positive operands.
  if (DpiX == DpiY || DpiX < 1 || DpiY < 1 || Width < 1 || Height < 1) return std::nullopt;
  // 200 x 100 at 200 x 100 dpi becomes 200 x 200 at 200 dpi. A square image takes the width branch
  // below.
  if (Height < Width) {
    const std::optional<std::int32_t> NewHeight = ScaleSide(Height, DpiY, DpiX);
    if (!NewHeight) return std::nullopt;
    return TIESquarePixelGeometry{Width, *NewHeight, DpiX, DpiX};
  }
  const std::optional<std::int32_t> NewWidth = ScaleSide(Width, DpiX, DpiY);
  if (!NewWidth) return std::nullopt;
  return TIESquarePixelGeometry{*NewWidth, Height, DpiY, DpiY};
}
