// The resampling engine and the choice of kernel by pixel format and filter.
#include "ieresample.h"

#include "iearearesample.h"
#include "iefill.h"
#include "ienearest.h"
#include "ieresamplebilevel.h"
#include "ieresamplefast.h"

namespace {

bool IsProjection(TResampleFilter Filter) { return Filter == rfProjectBW || Filter == rfProjectWB; }

// Gives Target an alpha channel at its own size holding Source's alpha
// scaled by Filter.
void ResampleAlpha(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) {
  TIEBitmap* SourceAlpha = Source.GetAlphaBitmap();
  TIEBitmap* TargetAlpha = Target.GetAlphaBitmap();
  if (SourceAlpha == nullptr || TargetAlpha == nullptr) return;
  const std::int32_t Width = Target.GetWidth(), Height = Target.GetHeight();
  // A channel left from an earlier size would be scaled to the wrong size.
  if ((TargetAlpha->GetWidth() != Width || TargetAlpha->GetHeight() != Height ||
       TargetAlpha->GetPixelFormat() != ie8g) &&
      !TargetAlpha->AllocatePixels(Width, Height, ie8g)) {
    return;
  }
  if (Filter == rfNone) {
    ResampleNearest(*SourceAlpha, *TargetAlpha);
  } else {
    ResampleGray8(*SourceAlpha, *TargetAlpha, Filter);
  }
  TargetAlpha->Solid = SourceAlpha->Solid;
}

}  // namespace

void ResampleBitmap(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TIEProgressEvent& OnProgress) {
  // The kernels read Source while they write Target.
  if (&Source == &Target) return;
  const bool WithAlpha = Source.HasAlpha();
  // Hidden pixels would otherwise bleed their colour into visible neighbours.
  if (WithAlpha) FillTransparentPixels(Source, TIEColorBGR{128, 128, 128});
  if (Filter == rfNone) {
    ResampleNearest(Source, Target, Sender, OnProgress);
  } else if (Source.GetPixelFormat() == ie1g) {
    Target.ChangePixelFormat(IsProjection(Filter) ? ie1g : ie24RGB);
    ResampleBilevel(Source, Target, Filter);
  } else {
    ResampleFiltered(Source, Target, Filter, Sender, OnProgress);
  }
  if (WithAlpha) ResampleAlpha(Source, Target, Filter);
}

void ResampleFiltered(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter, TObject* Sender,
                      const TIEProgressEvent& OnProgress) {
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  if (Filter == rfBicubic || Filter == rfBilinear) {
    const bool Bicubic = Filter == rfBicubic;
    if (Format == ie24RGB || Format == ie8g) {
      ResampleAreaInterp8(Source, Target, Bicubic, Sender, OnProgress);
    } else if (Format == ieRGB48 || Format == ieGray16) {
      ResampleAreaInterp16(Source, Target, Bicubic, Sender, OnProgress);
    }
    return;
  }
  if (Format == ie8g) {
    ResampleGray8(Source, Target, Filter);
    return;
  }
  if (Format != ie24RGB) return;
  switch (Filter) {
    case rfFastLinear: ResampleFastLinear24(Source, Target, Sender, OnProgress); break;
    case rfProjectBW: ProjectRGBToBilevel(Source, Target, false, Sender, OnProgress); break;
    case rfProjectWB: ProjectRGBToBilevel(Source, Target, true, Sender, OnProgress); break;
    default: ResampleSeparable(Source, Target, Filter, Sender, OnProgress); break;
  }
}

void ResampleGray8(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) {
  if (Source.GetPixelFormat() != ie8g) return;
  switch (Filter) {
    // rfNone has no kernel of its own here; it means the nearest pixel everywhere.
    case rfNone: ResampleNearest(Source, Target); break;
    case rfFastLinear:
    case rfBilinear:
    case rfBicubic:
    case rfProjectBW:
    case rfProjectWB: ResampleFastLinear8(Source, Target); break;
    default: ResampleSeparable(Source, Target, Filter); break;
  }
}
