// Scaling a bitmap to the size of another: the resampling engine, the routing
// by pixel format and filter, and the separable filter kernels.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"
#include "ieresamplefilter.h"

// One row of the separable filter table: the kernel K(x) and its support
// (half width).
struct TResampleFilterEntry {
  double (*Kernel)(double X);
  double Support;
};

// The kernel and support of a separable filter, rfTriangle to rfLinear; null
// for any other filter.
const TResampleFilterEntry* ResampleFilterEntry(TResampleFilter Filter);

// Scales Source into Target, which the caller has allocated at the target
// size. Target takes Source's pixel format, except that a 1-bit Source gives a
// 1-bit Target for the projections and a 24-bit one otherwise. A Source alpha
// channel is resampled with the same filter into Target's; the fully
// transparent pixels of a 24-bit Source are turned grey 128 first, in place.
void ResampleBitmap(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender = nullptr,
                    const TIEProgressEvent& OnProgress = {});

// Every filter except rfNone for ie24RGB, ie8g, ieGray16 and ieRGB48 sources;
// formats and filters no route accepts leave Target unwritten.
void ResampleFiltered(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender = nullptr,
                      const TIEProgressEvent& OnProgress = {});

// 8-bit planes (grey images and alpha channels), without progress.
void ResampleGray8(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter);

// The separable filter (Filter rfTriangle to rfLinear) for ie24RGB, ie8g and
// ie1g sources; a 1-bit source is read as 0/255 and written into all three
// channels of a 24-bit Target. Target keeps its size and is reallocated in the
// format the route writes (ie24RGB, or ie8g for an ie8g source) when it has
// another one. Nothing is written for an empty source or target, another
// filter or another source format; a 1 × 1 source gives a uniform Target.
// Progress is reported for 24-bit sources only.
void ResampleSeparable(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender = nullptr,
                       const TIEProgressEvent& OnProgress = {});
