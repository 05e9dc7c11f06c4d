// A second, deliberately plain reading of the resampling kernels (separable
// filters, fast linear, bilevel routes and projections, area averages), kept
// apart from the library's optimised code so that the tests can compare the
// two byte for byte. Same arguments and results as the library's functions.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "ieresample.h"

class TObject;
class TIEBitmap;

namespace transcript {

// The separable filters' kernels K(X) and supports, rfTriangle to rfLinear.
double FilterKernel(TResampleFilter Filter, double X);
double FilterSupport(TResampleFilter Filter);

// Target must already have its size; ie24RGB and ie8g sources keep their
// format, an ie1g source writes grey into an ie24RGB Target.
void ResampleSeparable(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender = nullptr,
                       const TIEProgressEvent& OnProgress = {});

void ResampleFastLinear24(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender = nullptr,
                          const TIEProgressEvent& OnProgress = {});
void ResampleFastLinear8(TIEBitmap& Source, TIEBitmap& Target);

// ie1g Source, ie24RGB Target.
void ResampleBilevelLinear(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender = nullptr,
                           const TIEProgressEvent& OnProgress = {});
void ShrinkAreaAverage(TIEBitmap& Source, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       TIEBitmap& Target);

void ProjectRGBToBilevel(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins, TObject* Sender = nullptr,
                         const TIEProgressEvent& OnProgress = {});
void ProjectBilevel(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins);

// The routes by filter and pixel format; the area-coverage and nearest routes
// call the library's own functions, which have transcriptions of their own.
void ResampleGray8(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter);
void ResampleBilevel(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter);
void ResampleFiltered(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender = nullptr,
                      const TIEProgressEvent& OnProgress = {});
void ResampleBitmap(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender = nullptr,
                    const TIEProgressEvent& OnProgress = {});

}  // namespace transcript
