// A second, deliberately plain reading of the two colour quantizers (the box
// split and the neural net), kept apart from the library's so that the tests
// can compare palettes and index maps entry for entry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "iebitmap.h"

namespace transcript {

// The box split of an ie24RGB Bitmap into at most NumColors (1 .. 256) boxes.
class TBoxSplitTranscript {
 public:
  TBoxSplitTranscript(TIEBitmap& Bitmap, std::int32_t NumColors);
  // BoxCount entries: the mean colour of each box.
  const std::vector<TIEColorBGR>& Palette() const { return FPalette; }
  // The box of the colour's cell.
  std::int32_t Index(TIEColorBGR Color) const;

 private:
  std::vector<TIEColorBGR> FPalette;
  std::vector<std::uint8_t> FInverseMap;
};

// The neural net of NumColors neurons trained on an ie24RGB Bitmap, one
// pixel in SampleFac.
class TNeuQuantTranscript {
 public:
  TNeuQuantTranscript(TIEBitmap& Bitmap, std::int32_t NumColors, std::int32_t SampleFac);
  // NumColors entries, in network order before sorting.
  const std::vector<TIEColorBGR>& Palette() const { return FPalette; }
  // The palette index of the nearest neuron, -1 when none is nearer than 1000.
  std::int32_t Index(TIEColorBGR Color) const;

 private:
  std::vector<TIEColorBGR> FPalette;
  // Sorted by green: blue, green, red, palette index.
  std::vector<std::array<std::int32_t, 4>> FNetwork;
  std::array<std::int32_t, 256> FNetIndex{};
};

// The automatic sampling factor for a pixel count.
std::int32_t NeuQuantSamplingFactorTranscript(std::int64_t PixelCount);
// The sampling factor for a quality of 0 .. 100.
std::int32_t NeuQuantQualityFactorTranscript(std::int32_t Quality);

}  // namespace transcript
