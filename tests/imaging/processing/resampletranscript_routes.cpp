// Which kernel serves which filter and pixel format.
#include "iearearesample.h"
#include "iebitmap.h"
#include "iefill.h"
#include "ienearest.h"
#include "resampletranscript.h"

namespace transcript {

namespace {

bool IsProjection(TResampleFilter Filter) { return Filter == rfProjectBW || Filter == rfProjectWB; }
bool IsAreaCoverage(TResampleFilter Filter) { return Filter == rfBilinear || Filter == rfBicubic; }
// This relies on the enumerators' order: a value placed between rfTriangle and rfLinear would
// count as separable.
bool IsSeparable(TResampleFilter Filter) { return Filter >= rfTriangle && Filter <= rfLinear; }

}  // namespace

// ResampleBitmap also sends alpha bitmaps here, with any filter but rfNone. That is why area
// coverage and projection filters need an answer for 8-bit samples, and both get the fast linear
// one.
void ResampleGray8(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) {
  if (Filter == rfFastLinear || IsAreaCoverage(Filter) || IsProjection(Filter)) {
    transcript::ResampleFastLinear8(Source, Target);
  } else {
    transcript::ResampleSeparable(Source, Target, Filter);
  }
}

void ResampleBilevel(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) {
  if (Filter == rfFastLinear || IsAreaCoverage(Filter)) {
    transcript::ResampleBilevelLinear(Source, Target);
  } else if (IsProjection(Filter)) {
    transcript::ProjectBilevel(Source, Target, Filter == rfProjectWB);
  } else {
    transcript::ResampleSeparable(Source, Target, Filter);
  }
}

// A pairing that no branch names, such as ieRGB48 with rfTriangle, leaves Target as it was.
void ResampleFiltered(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender,
                      const TIEProgressEvent& OnProgress) {
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  // This test must precede the plain ie8g one, or ResampleGray8 would turn area coverage into fast
  // linear.
  if ((Format == ie24RGB || Format == ie8g) && IsAreaCoverage(Filter)) {
    ::ResampleAreaInterp8(Source, Target, Filter == rfBicubic, Sender, OnProgress);
  } else if ((Format == ieRGB48 || Format == ieGray16) && IsAreaCoverage(Filter)) {
    ::ResampleAreaInterp16(Source, Target, Filter == rfBicubic, Sender, OnProgress);
  } else if (Format == ie8g) {
    // No progress is reported on this route.
    transcript::ResampleGray8(Source, Target, Filter);
  } else if (Format == ie24RGB && Filter == rfFastLinear) {
    transcript::ResampleFastLinear24(Source, Target, Sender, OnProgress);
  } else if (Format == ie24RGB && IsProjection(Filter)) {
    transcript::ProjectRGBToBilevel(Source, Target, Filter == rfProjectWB, Sender, OnProgress);
  } else if (Format == ie24RGB && IsSeparable(Filter)) {
    transcript::ResampleSeparable(Source, Target, Filter, Sender, OnProgress);
  }
}

void ResampleBitmap(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TIEProgressEvent& OnProgress) {
  // The filters mix neighbouring colours, so the colour under transparent pixels would otherwise
  // show at the edges of visible ones. The call is given Source itself, not a copy.
  if (Source.HasAlpha()) FillTransparentPixels(Source, MakeColorBGR(128, 128, 128));
  if (Filter == rfNone) {
    ::ResampleNearest(Source, Target, Sender, OnProgress);
  } else if (Source.GetPixelFormat() == ie1g) {
    // Projections write single bits, while the other filters produce greys that one bit cannot
    // hold. The format must be settled before the kernel writes.
    Target.ChangePixelFormat(IsProjection(Filter) ? ie1g : ie24RGB);
    transcript::ResampleBilevel(Source, Target, Filter);
  } else {
    transcript::ResampleFiltered(Source, Target, Filter, Sender, OnProgress);
  }
  if (!Source.HasAlpha()) return;
  TIEBitmap& SourceAlpha = *Source.GetAlphaBitmap();
  TIEBitmap& TargetAlpha = *Target.GetAlphaBitmap();
  if (Filter == rfNone) {
    ::ResampleNearest(SourceAlpha, TargetAlpha);
  } else {
    // The alpha samples go through the same filter on their own, at the size TargetAlpha already
    // has.
    transcript::ResampleGray8(SourceAlpha, TargetAlpha, Filter);
  }
  // Set last, so the source's flag stands whatever the resampling did to TargetAlpha.
  TargetAlpha.Solid = SourceAlpha.Solid;
}

}  // namespace transcript
