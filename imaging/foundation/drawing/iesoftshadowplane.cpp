/*
 * Builds the grey plane from which a soft shadow's depth is read: a white box on black, blurred in
 * place, which the caller then owns.
 */
#include "iesoftshadowplane.h"

#include <cstdint>
#include <string>

#include "exceptions.h"
#include "ieprocessingkernels.h"

std::unique_ptr<TIEBitmap> SoftShadowPlane(std::int64_t Width, std::int64_t Height) {
  const std::int64_t PlaneWidth = Width + 2 * IESoftShadowMargin;
  const std::int64_t PlaneHeight = Height + 2 * IESoftShadowMargin;
  auto Plane = std::make_unique<TIEBitmap>();
  // The sizes are compared in 64 bits first, because the casts in AllocatePixels would cut a
  // larger value.
  if (PlaneWidth > INT32_MAX || PlaneHeight > INT32_MAX ||
      !Plane->AllocatePixels(static_cast<std::int32_t>(PlaneWidth), static_cast<std::int32_t>(PlaneHeight), ie8g)) {
    throw EOutOfMemory("No memory for a soft shadow of " + std::to_string(Width) + " x " + std::to_string(Height));
  }
  Plane->FillAll(0);
  // For a Width of 100 the plane has 110 columns and the box spans 5 to 106, whereas the rectangle
  // itself ends at 104.
  Plane->FillBox(IESoftShadowMargin, IESoftShadowMargin, Plane->GetWidth() - IESoftShadowMargin + 1,
                 Plane->GetHeight() - IESoftShadowMargin + 1, 255);
  ProcessingKernels().GaussianBlurGray8(*Plane, 0, 0, Plane->GetWidth() - 1, Plane->GetHeight() - 1, 2.5);
  return Plane;
}
