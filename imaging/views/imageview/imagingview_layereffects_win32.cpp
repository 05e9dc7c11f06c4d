// What rendering adds to a layer's plain drawing: the alpha of a mask layer
// combined with the layer's own, the turned layer, the layer box, the shading outside the
// current layer, the pixel grid and the treatment of everything outside layer 0.
#include <algorithm>
#include <memory>

#include "iecanvas.h"
#include "iegeometry.h"
#include "ielayer.h"
#include "ienearest.h"
#include "ierotateany.h"
#include "iesaturatingmath.h"
#include "ieviewunit.h"
#include "imagingview.h"

namespace {

std::unique_ptr<TIEBitmap> CopyOf(TIEBitmap& Bitmap) {
  auto Copy = std::make_unique<TIEBitmap>();
  Copy->Assign(&Bitmap);
  return Copy;
}

}  // namespace

// Gives the layer, for the time it is drawn, an alpha that is the lower of its own and the mask.
// The layer's own alpha is returned, or null if it had none; the caller keeps it and hands it to
// RestoreOwnAlpha after drawing.
std::unique_ptr<TIEBitmap> TImagingView::InstallMaskedAlpha(TIELayer& Layer, TIELayer& Mask) {
  TIEBitmap& Bitmap = *Layer.LayerBitmap;
  std::unique_ptr<TIEBitmap> OwnAlpha = Bitmap.HasAlpha() ? CopyOf(*Bitmap.GetAlphaBitmap()) : nullptr;
  std::unique_ptr<TIEBitmap> Combined;
  // A combination kept since the last Update is reused. It is copied because the bitmap takes over
  // the one it is given.
  if (Layer.CachedAlpha) {
    Combined = CopyOf(*Layer.CachedAlpha);
  } else {
    TIEBitmap& MaskBitmap = *Mask.LayerBitmap;
    // The mask layer's bitmap itself is converted, not a copy, so later calls find it ready.
    if (MaskBitmap.HasAlpha()) MaskBitmap.DropAlpha(false, 0);
    if (MaskBitmap.GetPixelFormat() != ie8g) MaskBitmap.ConvertPixelsTo(ie8g);
    const std::int32_t W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
    const std::int32_t MW = MaskBitmap.GetWidth(), MH = MaskBitmap.GetHeight();
    Combined = std::make_unique<TIEBitmap>(W, H, ie8g);
    // Layer pixels are mapped into the mask through both displayed sizes
    // and the offset between the two positions.
    const long double RX = static_cast<long double>(Mask.GetWidth()) / MW;
    const long double RY = static_cast<long double>(Mask.GetHeight()) / MH;
    const long double SX = static_cast<long double>(Layer.GetWidth()) / W;
    const long double SY = static_cast<long double>(Layer.GetHeight()) / H;
    const std::int32_t ImageW = GetLayer(0).LayerBitmap->GetWidth(), ImageH = GetLayer(0).LayerBitmap->GetHeight();
    for (std::int32_t Y = 0; Y < H; ++Y) {
      std::uint8_t* Out = Combined->GetRow(Y);
      // With equal scales, a layer at top 20 and a mask at top 10, layer row 5 falls on mask row
      // 15.
      const std::int32_t MaskRow =
          std::clamp(RoundLimited(SY * Y / RY - Mask.TopPos / RY + Layer.TopPos / RY), 0, std::max(MH - 1, 0));
      if (FLayersOutsideMode == 1) {
        const std::int32_t ImageY = RoundLimited(RY * MaskRow) + Layer.TopPos;
        if (ImageY < 0 || ImageY > ImageH) {
          std::fill(Out, Out + W, static_cast<std::uint8_t>(std::clamp(FLayersOutsideAmount, 0, 255)));
          continue;
        }
      }
      const std::uint8_t* MaskPixels = MaskBitmap.GetRow(MaskRow);
      for (std::int32_t X = 0; X < W; ++X) {
        const std::int32_t Own = OwnAlpha ? OwnAlpha->GetPixel8(X, Y) : 255;
        const std::int32_t MaskColumn = RoundLimited(SX * X / RX - Mask.LeftPos / RX + Layer.LeftPos / RX);
        // The lower value wins: an own alpha of 200 under a mask of 128 gives 128. Columns beside
        // the mask become 0, fully transparent.
        std::int32_t Value =
            MaskColumn >= 0 && MaskColumn < MW ? std::min<std::int32_t>(Own, MaskPixels[MaskColumn]) : 0;
        if (FLayersOutsideMode == 1) {
          const std::int32_t ImageX = RoundLimited(RX * MaskColumn) + Layer.LeftPos;
          if (ImageX < 0 || ImageX > ImageW) Value = std::min(Own, std::clamp(FLayersOutsideAmount, 0, 255));
        }
        Out[X] = static_cast<std::uint8_t>(Value);
      }
    }
  }
  // The own alpha was copied at the start, so the one in the bitmap can go before the combined one
  // takes its place.
  if (Bitmap.HasAlpha()) Bitmap.DropAlpha(false, 0);
  Bitmap.SetAlphaBitmap(std::move(Combined));
  return OwnAlpha;
}

// Counterpart of InstallMaskedAlpha, to be called while the combined alpha is still in the bitmap.
// It is saved in the cache before being dropped, which spares the next drawing the work until
// Update clears it. With a null OwnAlpha the layer ends without alpha, as it began.
void TImagingView::RestoreOwnAlpha(TIELayer& Layer, std::unique_ptr<TIEBitmap> OwnAlpha) {
  TIEBitmap& Bitmap = *Layer.LayerBitmap;
  if (!Layer.CachedAlpha) Layer.CachedAlpha = CopyOf(*Bitmap.GetAlphaBitmap());
  Bitmap.DropAlpha(false, 0);
  if (OwnAlpha) Bitmap.SetAlphaBitmap(std::move(OwnAlpha));
}

void TImagingView::DrawLayerBox(TIEBitmap& Bitmap, TIELayer& Layer) {
  // A handler replaces the standard box entirely.
  if (OnDrawLayerBox) {
    OnDrawLayerBox(this, Bitmap, Layer);
    return;
  }
  TCanvas& C = Bitmap.AsTBitmap()->Canvas();
  C.Pen().SetStyle(psDot);
  // Inverting keeps the dotted line visible on light and dark images alike.
  C.Pen().SetMode(pmNot);
  C.Pen().SetWidth(1);
  C.Brush().SetStyle(bsClear);
  if (Layer.RotationAngle != 0) {
    // These corners are the ones DrawRotatedLayer last stored for the turned layer.
    C.Polygon(Layer.Corners);
  } else {
    C.Rectangle(Layer.DrawnRect);
  }
  // What is drawn next on this device context (the grips) paints, not
  // inverts: the context keeps the mode until a pen is realised again.
  C.Pen().SetMode(pmCopy);
  C.Pen().SetStyle(psSolid);
  SetROP2(C.Handle(), R2_COPYPEN);
  // GDI may hold back drawing calls. They must be finished before other code reads or writes the
  // bitmap's rows directly, as ShadeOutsideLayer does.
  GdiFlush();
}

void TImagingView::ShadeOutsideLayer(TIEBitmap& Bitmap, TIELayer& Layer) {
  const TRect& R = Layer.DrawnRect;
  // A mesh of every other pixel, so that what lies outside stays visible.
  // The size is read once: the back buffer asks its host on every query.
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Row = reinterpret_cast<TIEColorBGR*>(Bitmap.GetRow(Y));
    // Starting at 0 on even rows and at 1 on odd ones gives a chequered mesh. The rows are
    // addressed as three-byte BGR pixels, so the bitmap must have that format.
    for (std::int32_t X = (Y & 1); X < Width; X += 2) {
      if (X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom) continue;
      Row[X] = TIEColorBGR{97, 97, 97};
    }
  }
}

void TImagingView::DrawLayerDecorations(TIEBitmap& Target, TIELayer& Layer) {
  const bool Current = &Layer == &GetCurrentLayer();
  // The current layer shows its box only in the mouse modes that work on layers, with grips and
  // handle drawn over the box. FShowAllLayerBoxes concerns the other layers.
  if (Layer.ShowBox && Current) {
    if (HasMouseInteract(FMouseInteract, miMoveLayers) || HasMouseInteract(FMouseInteract, miResizeLayers))
      DrawLayerBox(Target, Layer);
    if (HasMouseInteract(FMouseInteract, miResizeLayers) && !Layer.EditLocked) DrawLayerGrips(Target, Layer);
    if (HasMouseInteract(FMouseInteract, miRotateLayers)) DrawLayerRotationHandle(Target, Layer);
  } else if (Layer.ShowBox && FShowAllLayerBoxes) {
    DrawLayerBox(Target, Layer);
  }
  if (Layer.ShadeOutside && Current) ShadeOutsideLayer(Target, Layer);
}

void TImagingView::DrawPixelGrid(TIEBitmap& Bitmap) {
  if (!FShowPixelGrid || !GetCurrentLayer().Shown) return;
  const double MinZoom = ViewGlobals().PixelGridMinZoom;
  // One axis at the minimum zoom is enough for the grid to appear.
  if (FHorzZoom < MinZoom && FVertZoom < MinZoom) return;
  if (FCurrentBitmap->GetWidth() <= 1 && FCurrentBitmap->GetHeight() < 2) return;
  const TIELayer& Layer = GetCurrentLayer();
  const TRect& D = Layer.DestRect;    // x, y, width, height
  const TRect& S = Layer.SourceRect;  // the width and height in bitmap pixels
  // The source size is the divisor of the line spacing below, so an empty layer has to leave here.
  if (S.Right <= 0 || S.Bottom <= 0 || ViewGlobals().InvertingPen == nullptr) return;
  // Inverted lines stay visible on any image; where two cross the pixel is
  // inverted twice and shows through.
  TCanvas& C = Bitmap.AsTBitmap()->Canvas();
  const HDC DC = C.Handle();
  const HGDIOBJ OldPen = SelectObject(DC, ViewGlobals().InvertingPen);
  const int OldMode = SetROP2(DC, R2_NOT);
  // The spacing stays fractional and each line is rounded on its own, so errors do not add up: 64
  // pixels drawn 660 wide are 10.3125 apart. The loops include the last index to draw the closing
  // line as well.
  const long double StepX = static_cast<long double>(D.Right) / S.Right;
  const long double StepY = static_cast<long double>(D.Bottom) / S.Bottom;
  for (std::int32_t G = 0; G <= S.Right; ++G) {
    const std::int32_t X = RoundLimited(D.Left + G * StepX);
    MoveToEx(DC, X, D.Top, nullptr);
    LineTo(DC, X, D.Top + D.Bottom);
  }
  for (std::int32_t G = 0; G <= S.Bottom; ++G) {
    const std::int32_t Y = RoundLimited(D.Top + G * StepY);
    MoveToEx(DC, D.Left, Y, nullptr);
    LineTo(DC, D.Left + D.Right, Y);
  }
  // Mode and pen go back before the marker is drawn, which would otherwise be inverted too.
  SetROP2(DC, OldMode);
  SelectObject(DC, OldPen);
  // A negative coordinate means that no pixel is marked. The frame runs from the pixel's corner to
  // that of its diagonal neighbour.
  if (MarkedPixelX >= 0 && MarkedPixelY >= 0) {
    TIECanvas Marker(C);
    Marker.Pen().SetColor(255);
    Marker.Pen().SetWidth(2);
    Marker.Pen().SetStyle(psSolid);
    Marker.Brush().SetStyle(bsClear);
    Marker.RoundRect(BitmapToClientX(MarkedPixelX), BitmapToClientY(MarkedPixelY), BitmapToClientX(MarkedPixelX + 1),
                     BitmapToClientY(MarkedPixelY + 1), 5, 5);
  }
  GdiFlush();
}

// Changes the pixels already in the target, so it belongs after the layers have been drawn and
// must run once per picture: in mode 3 a second run would brighten the outside again. Mode 2 sets
// every other pixel outside to grey.
void TImagingView::PaintOutsideLayerZero(TIEBitmap& Target) {
  if (FLayersOutsideMode != 2 && FLayersOutsideMode != 3) return;
  const TRect& D = GetLayer(0).DestRect;  // x, y, width, height
  const auto Amount = static_cast<std::int32_t>(std::clamp(FLayersOutsideAmount, 0, 255));
  const std::int32_t Width = Target.GetWidth(), Height = Target.GetHeight();
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Row = reinterpret_cast<TIEColorBGR*>(Target.GetRow(Y));
    for (std::int32_t X = 0; X < Width; ++X) {
      TIEColorBGR& P = Row[X];
      if (FLayersOutsideMode == 2) {
        // The far row and column count as inside here.
        const bool Outside = Y < D.Top || Y > D.Top + D.Bottom || X < D.Left || X > D.Left + D.Right;
        if (Outside && ((X + Y) & 1) == 0) P = TIEColorBGR{128, 128, 128};
      } else {
        const bool Outside = Y < D.Top || Y >= D.Top + D.Bottom || X < D.Left || X >= D.Left + D.Right;
        if (!Outside) continue;
        // Each channel is capped before it is narrowed: 200 with an amount of 100 becomes 255,
        // where the bare sum would wrap round to 44.
        P = TIEColorBGR{static_cast<std::uint8_t>(std::min(P.b + Amount, 255)),
                        static_cast<std::uint8_t>(std::min(P.g + Amount, 255)),
                        static_cast<std::uint8_t>(std::min(P.r + Amount, 255))};
      }
    }
  }
}

// Draws a turned layer by making a turned copy and letting DrawLayer treat it as an ordinary
// layer. The pixels of the layer itself are not altered, in contrast to ApplyLayerRotation.
void TImagingView::DrawRotatedLayer(TIELayer& Layer, TIEBitmap& Target, TIEDestRowTable& Rows, const TRect* Clip) {
  TIEBitmap& Own = *Layer.LayerBitmap;
  const std::int32_t W = Layer.GetWidth(), H = Layer.GetHeight();
  // Brought to the displayed size first, because turning before an uneven stretch would slant the
  // picture.
  TIEBitmap Sized(W, H, Own.GetPixelFormat());
  ResampleNearest(Own, Sized);
  if (Own.HasAlpha()) ResampleNearest(*Own.GetAlphaBitmap(), *Sized.GetAlphaBitmap());
  TIEBitmap Rotated;
  RotateInto(Sized, Rotated, ColorToRGB(Background()), Layer.RotationAngle);
  TPoint Turned[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
  RotatePoints(Turned, 3, static_cast<std::int32_t>(W * static_cast<long double>(Layer.PivotX)), Layer.RotationAngle,
               static_cast<std::int32_t>(H * static_cast<long double>(Layer.PivotY)));
  std::int32_t MinX = Turned[0].X, MinY = Turned[0].Y;
  for (const TPoint& P : Turned) {
    MinX = std::min(MinX, P.X);
    MinY = std::min(MinY, P.Y);
  }
  const std::int32_t Left = Layer.LeftPos, Top = Layer.TopPos;
  const std::int32_t WidthOverride = Layer.WidthOverride, HeightOverride = Layer.HeightOverride;
  for (std::int32_t I = 0; I < 4; ++I) {
    // The corners are stored in view coordinates for DrawLayerBox: a point at 100 with zoom 200,
    // no offset and origin 50 lands at 150.
    Layer.Corners[I] = TPoint{
        static_cast<std::int32_t>((Turned[I].X + Left) * static_cast<long double>(FZoomFactorX)) + FOffsetX - FOriginX,
        static_cast<std::int32_t>((Turned[I].Y + Top) * static_cast<long double>(FZoomFactorY)) + FOffsetY - FOriginY};
  }
  // For this drawing only, the layer is the turned copy at its place.
  Layer.LayerBitmap = &Rotated;
  // The turned copy begins at the smallest corner, which may lie left of or above the layer's own
  // position.
  Layer.LeftPos = Left + MinX;
  Layer.TopPos = Top + MinY;
  Layer.WidthOverride = Rotated.GetWidth();
  Layer.HeightOverride = Rotated.GetHeight();
  // Has to run on every way out. Rotated is a local object, and the layer would otherwise keep a
  // pointer to a bitmap that no longer exists.
  const auto Restore = [&] {
    Layer.LayerBitmap = &Own;
    Layer.LeftPos = Left;
    Layer.TopPos = Top;
    Layer.WidthOverride = WidthOverride;
    Layer.HeightOverride = HeightOverride;
  };
  try {
    DrawLayer(Layer, Target, Rows, false, Clip);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  // Stated in terms of the layer's own bitmap again, not of the turned copy that was drawn.
  Layer.SourceRect = TRect{0, 0, Own.GetWidth(), Own.GetHeight()};
}
