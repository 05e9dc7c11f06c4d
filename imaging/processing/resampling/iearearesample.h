// Area-coverage resampling: each target pixel is the area-weighted mean of the
// source over the rectangle it covers, the source sampled with bilinear or
// cubic interpolation along the directions in which the image is enlarged and
// pixel by pixel along the ones in which it is shrunk.
#pragma once

#include "codecprogress.h"
#include "iebitmap.h"

// ie8g and ie24RGB sources (samples 0..255). Target keeps its size and is
// reallocated in Source's pixel format when it has another one; other source
// formats leave Target untouched. OnProgress, when set, receives Sender and the
// percentage of target rows done.
void ResampleAreaInterp8(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic, TObject* Sender = nullptr,
                         const TIEProgressEvent& OnProgress = {});
// The same for ieGray16 and ieRGB48 sources (samples 0..65535).
void ResampleAreaInterp16(TIEBitmap& Source, TIEBitmap& Target, bool Bicubic, TObject* Sender = nullptr,
                          const TIEProgressEvent& OnProgress = {});

// Cubic convolution (parameter −1) of the samples A, B, C, D at −1, 0, +1, +2,
// evaluated at T in 0..1 and limited to Min..Max.
long double CubicInterpolate4(long double A, long double B, long double C, long double D, long double Max,
                              long double Min, long double T);
