// The conversion of JPEG 2000 Y, Cb, Cr samples (8 bits each) to R, G, B.
#pragma once

#include <cstdint>

#include "iepixelhelpers.h"

// R = Y + 1.402 (Cr - 128), G = Y - 0.344136 (Cb - 128) - 0.714136 (Cr - 128),
// B = Y + 1.772 (Cb - 128), each term taken from a table of rounded values and
// each channel clamped to 0..255.
TIEColorBGR J2kYCbCrToBGR(std::uint8_t Y, std::uint8_t Cb, std::uint8_t Cr);
