// The NeuQuant neural-net quantizer (a Kohonen self-organising network): one
// neuron per palette entry, trained on a sample of the pixels, then looked up
// through an index keyed by green.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "iebitmap.h"

struct TIENeuQuantState {
  // The neurons sorted by green, a channel per array, which the search reads
  // many neurons at a time, and their palette indexes.
  std::vector<std::int16_t> Blue, Green, Red;
  std::vector<std::int32_t> PaletteIndex;
  // For each green value, where the search's walk through the neurons
  // starts, and the first neuron whose green is at least that value (257
  // entries: the last one is the neuron count).
  std::array<std::int32_t, 256> NetIndex{};
  std::array<std::int32_t, 257> FirstOfGreen{};
};

// Trains a network of NumColors neurons on an ie24RGB Bitmap and writes the
// neurons' colours into Palette[0 .. NumColors - 1]. Quality -1 takes the
// sampling factor from the pixel count, 0 .. 100 from the quality (values
// outside are limited to that range). Raises Exception for another pixel
// format, NumColors outside 1 .. IEQuantizerMaxColors or a Palette of fewer
// than NumColors entries, EOutOfMemory when a row cannot be read.
std::unique_ptr<TIENeuQuantState> NeuQuantCreate(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette,
                                                 std::int32_t Quality, std::int32_t NumColors);
// The palette index of the neuron nearest to the colour (sum of the channel
// distances), -1 when none is nearer than 1000.
std::int32_t NeuQuantIndex(const TIENeuQuantState& State, TIEColorBGR Color);
// One pixel in this many is trained on: 1 below 2000 pixels, then rising with
// the pixel count up to 30.
std::int32_t NeuQuantSamplingFactor(std::int64_t PixelCount);
// The sampling factor for a quality setting: -1 automatic, 100 gives 1, 0 gives 30.
std::int32_t NeuQuantQualityFactor(std::int32_t Quality, std::int64_t PixelCount);
