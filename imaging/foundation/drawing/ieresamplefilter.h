// The resampling methods. The processing layer implements them; the
// foundation's drawing names them for its resampling pre-pass.
#pragma once

#include <cstdint>

enum TResampleFilter : std::uint8_t {
  rfNone,      // nearest pixel
  rfTriangle,  // separable filters, by kernel
  rfHermite,
  rfBell,
  rfBSpline,
  rfLanczos3,
  rfMitchell,
  rfNearest,  // separable filter with a box kernel
  rfLinear,
  rfFastLinear,  // fast linear interpolation / box average
  rfBilinear,    // area-coverage resampler, bilinear samples
  rfBicubic,     // area-coverage resampler, cubic samples
  rfProjectBW,   // projection to black and white, black wins
  rfProjectWB    // projection to black and white, white wins
};
