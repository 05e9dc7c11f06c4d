// Moving pixels without filtering: nearest-pixel stretching of a bitmap of any
// pixel format, and the conversion of one row between bit depths.
#pragma once

#include <cstdint>
#include <span>

#include "codecprogress.h"
#include "iebitmap.h"

class TIEQuantizer;

// Stretches Source into Target, picking for each target pixel the source pixel
// at Trunc(column × (source width / target width)) and likewise for rows.
// Target keeps its size; it is reallocated in Source's pixel format when it has
// another one. An ie8p Source's palette is copied into Target. OnProgress, when
// set, receives Sender and Trunc(row × 100 / (target height + 0.5)) after each
// target row, each value once. An empty Source or Target is left as it is.
// Returns Target.
TIEBitmap& ResampleNearest(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender = nullptr,
                           const TIEProgressEvent& OnProgress = {});

// Converts Count pixels of depth SourceBits at Source into depth DestBits at
// Dest (1-bit and 4-bit pixels first in the high bits). Converted pairs:
// 1 to 1, 4, 8, 24; 4 to 4, 8, 24; 8 to 1, 8, 24; 24 to 4, 8, 24; 32 to 24.
// Expansion to 24 bits looks indexes up in Palette (an index past its end
// gives black); reduction from 24 bits asks Quantizer; from 8 to 1 bit any
// non-zero byte sets its bit. 4-bit results replace their nibbles only, so the
// low nibble after an odd Count keeps its value. Answers the bytes written:
// (Count + 7) div 8 for 1 bit, (Count + 1) div 2 for 4 bits, Count for 8 bits,
// Count × 3 for 24 bits; 0, with nothing written, for a pair that is not
// converted or a reduction without a Quantizer.
std::int32_t ConvertPixelRow(const void* Source, void* Dest, std::uint16_t SourceBits, std::uint16_t DestBits,
                             std::uint16_t Count, std::span<const TIEColorBGR> Palette, const TIEQuantizer* Quantizer);
