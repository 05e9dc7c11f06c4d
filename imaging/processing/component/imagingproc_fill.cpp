// The processing component's fill and transparency operations.
#include "iefill.h"
#include "imagingproc.h"

void TImagingProc::Fill(TIEColorBGR Color) {
  // With an active selection, Work is a copy of its bounding box; the mask takes effect only when
  // EndImageOperation copies it back.
  RunAreaOperation(L"Fill", [&](TIEBitmap& Work, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    FillBitmapArea(Work, X1, Y1, X2, Y2, Color, OnProgress, this);
  });
}

void TImagingProc::SetTransparentColors(TIEColorBGR MinColor, TIEColorBGR MaxColor, std::int32_t Alpha) {
  RunAreaOperation(L"SetTransparentColors",
                   [&](TIEBitmap& Work, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
                     // Only the low byte counts: 256 gives 0 and -1 gives 255.
                     ApplyTransparentColors(Work, X1, Y1, X2, Y2, MinColor, MaxColor,
                                            static_cast<std::uint8_t>(Alpha & 0xFF), OnProgress, this);
                   });
}

void TImagingProc::Clear() {
  // 0 admits every format, so the undo copy below still holds the unconverted image.
  if (!PrepareBitmap(0)) return;
  if (FAutoUndo) SaveUndoCaptioned(L"Clear", ieuImage);
  // The whole image, whatever the selection.
  FBitmap->FillAll(GetBackground());
  RefreshTarget();
  DoFinishWork();
}
