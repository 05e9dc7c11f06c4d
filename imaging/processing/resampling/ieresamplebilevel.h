// Resampling of 1-bit images and projection to black and white.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "ieresample.h"

// Scales an ie1g Source into Target by Filter: rfProjectBW and rfProjectWB
// keep Target ie1g (black or white winning); the other filters write grey
// levels into an ie24RGB Target that the caller has allocated. No progress.
void ResampleBilevel(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter);
// ie1g Source into an ie24RGB Target as grey: linear interpolation along both
// axes when a side grows, area averages (ShrinkAreaAverage) when both shrink.
// Equal sizes make Target a copy of Source (ie1g). OnProgress, when set,
// receives Sender and the percentage after every row of the interpolation.
void ResampleBilevelLinear(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender = nullptr,
                           const TIEProgressEvent& OnProgress = {});
// Shrinks the inclusive rectangle (X1, Y1) - (X2, Y2) of an ie1g Source into an
// ie24RGB Target: each target pixel the share of set bits in its block, as a
// grey level 0..255. A rectangle that does not lie within Source, or other
// formats, leave Target unwritten.
void ShrinkAreaAverage(TIEBitmap& Source, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       TIEBitmap& Target);
// Scales an ie24RGB Source (ProjectRGBToBilevel) or an ie1g Source
// (ProjectBilevel) into an ie1g Target (reallocated as ie1g at its size when it
// is another format) so that thin lines survive: a target pixel takes the
// winning colour when its source block holds any pixel of that colour. 24-bit
// pixels are white with all channels above 128, black with all below.
// OnProgress, when set, receives Sender and the percentage after every row.
void ProjectRGBToBilevel(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins, TObject* Sender = nullptr,
                         const TIEProgressEvent& OnProgress = {});
void ProjectBilevel(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins);
