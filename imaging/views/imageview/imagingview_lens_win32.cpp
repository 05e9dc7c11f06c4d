// The magnifier: a layer whose pixels are, at each rendering, the area under
// its centre enlarged by its rate, taken from what is drawn below it or from
// layer 0's bitmap, and shown as a rectangle or an ellipse.
#include <cstdint>

#include "ielayer.h"
#include "iesaturatingmath.h"
#include "imagingview.h"

namespace {

// Nearest-pixel stretch of the rectangle Source of the 24-bit Target into the
// whole 24-bit Lens; pixels the rectangle takes from beyond Target are black.
void StretchFromTarget(TIEBitmap& Target, const TRect& Source, TIEBitmap& Lens) {
  const std::int32_t W = Lens.GetWidth(), H = Lens.GetHeight();
  const std::int32_t TargetW = Target.GetWidth(), TargetH = Target.GetHeight();
  const std::int32_t SourceW = Source.Right - Source.Left, SourceH = Source.Bottom - Source.Top;
  for (std::int32_t Y = 0; Y < H; ++Y) {
    auto* Out = reinterpret_cast<TIEColorBGR*>(Lens.GetRow(Y));
    const std::int32_t SY = Source.Top + static_cast<std::int32_t>(static_cast<std::int64_t>(Y) * SourceH / H);
    const bool RowInside = SY >= 0 && SY < TargetH;
    const auto* In = RowInside ? reinterpret_cast<const TIEColorBGR*>(Target.GetRow(SY)) : nullptr;
    for (std::int32_t X = 0; X < W; ++X) {
      const std::int32_t SX = Source.Left + static_cast<std::int32_t>(static_cast<std::int64_t>(X) * SourceW / W);
      Out[X] = RowInside && SX >= 0 && SX < TargetW ? In[SX] : TIEColorBGR{0, 0, 0};
    }
  }
}

// 255 inside the ellipse inscribed in the alpha channel, 0 outside.
void ShapeAsEllipse(TIEBitmap& Alpha) {
  const std::int32_t W = Alpha.GetWidth(), H = Alpha.GetHeight();
  const long double RX = W / 2.0L, RY = H / 2.0L;
  for (std::int32_t Y = 0; Y < H; ++Y) {
    std::uint8_t* Row = Alpha.GetRow(Y);
    const long double DY = (Y + 0.5L - RY) / RY;
    for (std::int32_t X = 0; X < W; ++X) {
      const long double DX = (X + 0.5L - RX) / RX;
      Row[X] = DX * DX + DY * DY <= 1.0L ? 255 : 0;
    }
  }
  Alpha.Solid = false;
}

}  // namespace

void TImagingView::PrepareLens(TIELayer& Layer, TIEBitmap& Target) {
  TIEBitmap& Bitmap = *Layer.LayerBitmap;
  // The lens is as large as it is shown, so that its pixels map 1:1 at 100 %;
  // while a grip is dragged it keeps its size and is stretched like any layer.
  const bool Resizing = FLayerGrip != ieNone;
  if (Layer.WidthOverride > 0 && !Resizing) Bitmap.SetWidth(Layer.WidthOverride);
  if (Layer.HeightOverride > 0 && !Resizing) Bitmap.SetHeight(Layer.HeightOverride);
  const std::int32_t W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
  if (W <= 0 || H <= 0) return;
  const long double Rate = Layer.LensRate;
  const long double FX = FZoomFactorX, FY = FZoomFactorY;
  const std::int32_t SourceW = TruncLimited(W / (Rate / FX)), SourceH = TruncLimited(H / (Rate / FY));
  const std::int32_t CentreX = BitmapToClientX(Layer.LeftPos) + TruncLimited(W * FX / 2);
  const std::int32_t CentreY = BitmapToClientY(Layer.TopPos) + TruncLimited(H * FY / 2);
  const TRect Source{CentreX - SourceW / 2, CentreY - SourceH / 2, CentreX - SourceW / 2 + SourceW,
                     CentreY - SourceH / 2 + SourceH};
  if (Layer.LensSource == 1) {
    Bitmap.SetLocation(ieTBitmap);
    if (Bitmap.GetPixelFormat() != ie24RGB) Bitmap.ConvertPixelsTo(ie24RGB);
    if (SourceW > 0 && SourceH > 0) StretchFromTarget(Target, Source, Bitmap);
  } else if (Layer.LensSource == 0) {
    if (Bitmap.GetPixelFormat() != ie24RGB) Bitmap.ConvertPixelsTo(ie24RGB);
    TIELayer& Base = GetLayer(0);
    TIEBitmap& BaseBitmap = *Base.LayerBitmap;
    const std::int32_t X1 = Base.ClientToLayerX(Source.Left), Y1 = Base.ClientToLayerY(Source.Top);
    const std::int32_t X2 = Base.ClientToLayerX(Source.Right), Y2 = Base.ClientToLayerY(Source.Bottom);
    // A lens partly off the image keeps its last content.
    if (X1 >= 0 && Y1 >= 0 && X2 <= BaseBitmap.GetWidth() && Y2 <= BaseBitmap.GetHeight() && X2 > X1 && Y2 > Y1) {
      Bitmap.FillAll(0);
      BaseBitmap.DrawScaledToIEBitmap(Bitmap, 0, 0, W, H, X1, Y1, X2 - X1, Y2 - Y1, 255, LayerFilter(Layer));
    }
  }
  TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
  if (Layer.LensShape == 0) {
    Alpha.FillAll(255);
  } else if (Layer.LensShape == 1) {
    ShapeAsEllipse(Alpha);
  }
}
