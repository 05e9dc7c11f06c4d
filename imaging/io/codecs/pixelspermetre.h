// Resolutions that image headers give in pixels per metre, as the dots per
// inch of the I/O parameters.
#pragma once

#include <cmath>
#include <cstdint>

// Rounded to the nearest, halves to even; within 32 bits for any 32-bit count.
inline std::int32_t DpiOfPixelsPerMetre(long double PixelsPerMetre) {
  return static_cast<std::int32_t>(std::nearbyint(PixelsPerMetre / 100 * 2.54L));
}
