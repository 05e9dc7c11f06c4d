// Zooming the view onto its selection: the selected area made as large as
// the control allows and centred, the selection itself let go.
#include <algorithm>

#include "iesaturatingmath.h"
#include "imagingview.h"

void TImagingView::FitSelectionInView(bool OneZoom, bool FireZoomIn) {
  if (!FSelected) return;
  const std::int32_t Left = GetSelectionLeft(), Top = GetSelectionTop();
  const std::int32_t W = GetSelectionRight() - Left + 1, H = GetSelectionBottom() - Top + 1;
  if (Left < 0 || Top < 0 || W < 2 || H < 2) return;
  RemoveSelection();
  const long double ZoomX = Width() / (static_cast<long double>(W) / 100);
  const long double ZoomY = Height() / (static_cast<long double>(H) / 100);
  double Z = static_cast<double>(std::min(ZoomY, ZoomX));
  if (FireZoomIn && OnZoomIn) OnZoomIn(this, Z);
  if (OneZoom) {
    SetZoomPercent(Z);
  } else {
    SetZoomPercentX(static_cast<double>(ZoomX));
    SetZoomPercentY(static_cast<double>(ZoomY));
  }
  const long double ZX = FHorzZoom, ZY = FVertZoom;
  SetScrollOrigin(TruncLimited(Left * ZX / 100) - (GetViewWidth() - TruncLimited(W * ZX / 100)) / 2,
                  TruncLimited(Top * ZY / 100) - (GetViewHeight() - TruncLimited(H * ZY / 100)) / 2);
}
