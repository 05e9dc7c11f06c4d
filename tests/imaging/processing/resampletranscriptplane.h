// The transcribed resampling kernels work on plain arrays of samples, so that
// their loops read like the formulas; these move pixels between such arrays
// and bitmaps.
#pragma once

#include <cstdint>
#include <vector>

class TIEBitmap;

namespace transcript {

// Channel-interleaved samples, row after row: blue, green, red for 24-bit
// images, one channel for 8-bit ones and for bits read as 0 or 255.
struct TSamplePlane {
  TSamplePlane(std::int32_t Width, std::int32_t Height, std::int32_t Channels)
      : Width(Width),
        Height(Height),
        Channels(Channels),
        Samples(static_cast<std::size_t>(Width) * Height * Channels) {}

  std::int32_t& At(std::int32_t X, std::int32_t Y, std::int32_t Channel) {
    return Samples[(static_cast<std::size_t>(Y) * Width + X) * Channels + Channel];
  }

  std::int32_t Width;
  std::int32_t Height;
  std::int32_t Channels;
  std::vector<std::int32_t> Samples;
};

// ie24RGB, ie8g and ie1g bitmaps.
TSamplePlane ReadSamplePlane(TIEBitmap& Source);
// Into a Target of the plane's size: a three-channel plane into ie24RGB, a
// one-channel plane into ie8g, or into all three channels of ie24RGB.
void WriteSamplePlane(TSamplePlane& Plane, TIEBitmap& Target);

}  // namespace transcript
