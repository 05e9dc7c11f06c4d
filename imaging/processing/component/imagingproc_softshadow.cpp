// The processing component's soft shadow.
#include "iesoftshadow.h"
#include "imagingproc.h"

void TImagingProc::AddSoftShadow(double Radius, std::int32_t OffsetX, std::int32_t OffsetY, bool AdaptSize,
                                 TColor ShadowColor, std::int32_t Intensity) {
  if (!PrepareBitmap(0)) return;
  // Saved first because AddSoftShadowToBitmap changes FBitmap itself. SaveUndoCaptioned makes no
  // entry for an image with a side under 2 pixels, yet the shadow is still added.
  if (FAutoUndo) SaveUndoCaptioned(L"AddSoftShadow", ieuImage);
  AddSoftShadowToBitmap(*FBitmap, OffsetX, OffsetY, Radius, Intensity, AdaptSize, TColorToColorBGR(ShadowColor),
                        OnProgress, this);
  RefreshTarget();
  DoFinishWork();
}
