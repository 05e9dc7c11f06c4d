// Blend operations: how a source colour combines with the destination colour
// it is drawn over. The operation numbers are stored and passed as plain
// integers by the drawing engine and the layer merge, so they never change.
#pragma once

#include <cstdint>

#include "iepixelhelpers.h"

// Operations 0 to 37 (see the table in ieblend.cpp); any other number leaves
// Dst unchanged. Operations 34 to 37 work in hue, saturation and lightness
// through the processing layer's colour models, so they raise until it is
// installed.
void BlendPixel(TIEColorBGR Src, TIEColorBGR& Dst, std::int32_t Operation);

// Soft light of the level S over the level D (both 0..255), truncated.
std::uint8_t BlendSoftLight(std::int32_t S, std::int32_t D);
