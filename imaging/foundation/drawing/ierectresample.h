// The resampling pre-pass of the bitmap stretchers: a rectangle of a bitmap
// scaled to a new size by the processing layer's kernels, into a temporary
// bitmap that is then drawn 1:1.
#pragma once

#include <cstdint>
#include <memory>

#include "iebitmap.h"

// The rectangle (X, Y, Width, Height), which lies inside Source, scaled to
// TargetWidth × TargetHeight by Filter: an ie1g Source by the bilevel
// resampler (into ie1g for the projections, else into ie24RGB), another one
// by the filtered resampler (into the format it writes). With WithAlpha the
// alpha channel follows, by the 8-bit resampler, keeping its Solid. Null when
// a temporary cannot be had.
std::unique_ptr<TIEBitmap> ResampleRect(TIEBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t Width,
                                        std::int32_t Height, std::int32_t TargetWidth, std::int32_t TargetHeight,
                                        TResampleFilter Filter, bool WithAlpha);

// The rectangle of an ie1g Source reduced by area averages into an ie24RGB
// bitmap of TargetWidth × TargetHeight; null when it cannot be had.
std::unique_ptr<TIEBitmap> ShrinkRectAreaAverage(TIEBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t Width,
                                                 std::int32_t Height, std::int32_t TargetWidth,
                                                 std::int32_t TargetHeight);
