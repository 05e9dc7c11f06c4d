// A second, deliberately plain reading of the area-coverage resampler, kept
// apart from the library's optimised one so that the tests can compare the
// two byte for byte. Same arguments and results as the library's functions.
#pragma once

#include <cstdint>

#include "codecprogress.h"

class TObject;
class TIEBitmap;

namespace transcript {

// 4-tap cubic convolution (parameter -1) of the samples at -1, 0, +1, +2,
// at T in 0..1, limited to Min..Max.
long double CubicInterpolate4(long double A, long double B, long double C, long double D, long double Max,
                              long double Min, long double T);

// Target is allocated at its own size in Source's format; ie8g and ie24RGB
// (8 bit) or ieGray16 and ieRGB48 (16 bit), other formats write nothing.
void ResampleAreaInterp8(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic, TObject* Sender = nullptr,
                         const TIEProgressEvent& OnProgress = {});
void ResampleAreaInterp16(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic, TObject* Sender = nullptr,
                          const TIEProgressEvent& OnProgress = {});

}  // namespace transcript
