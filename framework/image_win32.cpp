/*
 * Shows a bitmap in the control, at its own size or stretched, in the corner or centred. The
 * setters and the picture's OnChange just ask for a repaint; Paint then works out the target
 * rectangle afresh from the flags and copies the bitmap into it.
 */
#include <algorithm>

#include "extctrls.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 105, 105);
  FPicture.OnChange = [this](TBitmap&) { Invalidate(); };
}

void TImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  FProportional = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}

void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

TRect TImage::DestRect() const {
  std::int32_t W = FPicture.Width(), H = FPicture.Height();
  if (FStretch && W > 0 && H > 0) {
    if (!FProportional) return TRect{0, 0, Width(), Height()};
    // The largest size of the picture's proportions that fits.
    const std::int64_t ByWidth = static_cast<std::int64_t>(H) * Width() / W;
    // A 200x100 picture in a 105x105 control gives 100 * 105 / 200 = 52, which fits: 105 by 52. A
    // 100x200 one gives 210, too high, so the height becomes 105 and the width 52.
    if (ByWidth <= Height()) {
      H = static_cast<std::int32_t>(ByWidth);
      W = Width();
    } else {
      W = static_cast<std::int32_t>(static_cast<std::int64_t>(W) * Height() / H);
      H = Height();
    }
  }
  // Negative when an unstretched picture is larger than the control, which then shows its middle.
  const std::int32_t X = FCenter ? (Width() - W) / 2 : 0;
  const std::int32_t Y = FCenter ? (Height() - H) / 2 : 0;
  return TRect{X, Y, X + W, Y + H};
}

void TImage::Paint() {
  if (FPicture.Width() == 0 || FPicture.Height() == 0) return;
  const TRect Dest = DestRect();
  TBitmap& Source = FPicture;
  const HDC From = Source.Canvas().Handle();
  const HDC To = Canvas().Handle();
  SetStretchBltMode(To, COLORONCOLOR);
  if (!FTransparent) {
    StretchBlt(To, Dest.Left, Dest.Top, Dest.Right - Dest.Left, Dest.Bottom - Dest.Top, From, 0, 0, Source.Width(),
               Source.Height(), SRCCOPY);
    return;
  }
  // The bottom-left pixel's colour is the one left out of the copy.
  const TColor Key = Source.Canvas().Pixels(0, Source.Height() - 1);
  TransparentBlt(To, Dest.Left, Dest.Top, Dest.Right - Dest.Left, Dest.Bottom - Dest.Top, From, 0, 0, Source.Width(),
                 Source.Height(), static_cast<UINT>(Key));
}
