// The pixels of the 24-bit DIB section that a memory device context draws
// on, for code that writes them itself where the platform's calls per pixel
// or per part cost too much.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "types.h"

struct TDirectPixels {
  // The DIB section's own description and memory, as the platform's DIB
  // calls take them.
  BITMAPINFOHEADER Header;
  std::uint8_t* Bits;
  std::int32_t Width;
  std::int32_t Height;
  // Row 0 is the top row; the step from one row to the next below it is
  // negative for a bottom-up DIB.
  std::uint8_t* FirstRow;
  std::ptrdiff_t RowStep;
  // What drawing on the context may touch: the bitmap, narrowed by a clip
  // rectangle.
  TRect Drawable;

  std::uint8_t* Pixel(std::int32_t X, std::int32_t Y) const {
    return FirstRow + static_cast<std::ptrdiff_t>(Y) * RowStep + static_cast<std::ptrdiff_t>(X) * 3;
  }
};

// Those pixels when DC is a memory context holding a 24-bit DIB section whose
// logical coordinates are its pixels (no mapping, no offset origins) and whose
// clipping is at most one rectangle; nothing otherwise.
std::optional<TDirectPixels> DirectPixels(HDC DC);
