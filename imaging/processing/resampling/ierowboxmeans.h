// The integer means of boxes of samples along one row of 8-bit samples with
// one or three interleaved channels: the shrinking pass of the fast linear
// route, which reads every source pixel and so decides its speed.
#pragma once

#include <cstddef>
#include <cstdint>

// For each box I, Out receives Channels samples: for each channel, the sum
// of the samples of pixels Start[I] .. End[I] (inclusive) divided by the
// number of those pixels, rounded down. Boxes may overlap and come in any
// order; every End[I] must lie in Start[I] .. RowPixels − 1. Channels is 1
// or 3.
void RowBoxMeans(const std::uint8_t* Row, std::int32_t RowPixels, std::int32_t Channels, const std::int32_t* Start,
                 const std::int32_t* End, std::size_t Count, std::uint8_t* Out);
