/*
 * Fits the picture into the view by comparing their aspect ratios, shrinks that rectangle to the
 * safety area, centres both, and then sizes, places and clamps the stamp frame against the safe
 * edges. FitPictureInView must run before the frame functions, which only read the layout it
 * fills. Fractions of a pixel are cut off, not rounded.
 */
#include "previewlayout.h"

#include <cmath>
#include <limits>

TPreviewLayout PreviewLayout;

// Signed overflow is undefined in C++, so the factors are multiplied unsigned, which wraps modulo
// 2^32: 65536 times 32768 gives the minimum, -2147483648.
std::int32_t WrappingProduct(std::int32_t A, std::int32_t B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) * static_cast<std::uint32_t>(B));
}

std::optional<std::int32_t> TruncatedQuotient(std::int32_t Numerator, std::int32_t Denominator) {
  if (Denominator == 0) return std::nullopt;
  // An integer division would overflow for the minimum by -1; in floating point the result can be
  // tested before the cast.
  const long double Quotient = static_cast<long double>(Numerator) / Denominator;
  if (Quotient >= 2147483648.0L) return std::nullopt;  // the minimum divided by -1
  return static_cast<std::int32_t>(Quotient);
}

namespace {

std::int32_t TruncatedScale(std::int32_t Value, long double Factor) {
  return static_cast<std::int32_t>(std::trunc(Value * Factor));
}

}  // namespace

TPoint SafeAreaSize(std::int32_t Width, std::int32_t Height, bool Landscape) {
  // A kiosk crops more of the picture's short side than of its long side.
  return TPoint{TruncatedScale(Width, Landscape ? 0.95L : 0.83L), TruncatedScale(Height, Landscape ? 0.83L : 0.95L)};
}

namespace {

struct TSizes {
  std::int32_t DisplayedWidth, DisplayedHeight, SafeWidth, SafeHeight;
};

std::optional<TSizes> FittedSizes(std::int32_t ViewWidth, std::int32_t ViewHeight, std::int32_t PictureWidth,
                                  std::int32_t PictureHeight, bool SafetyAreaOn) {
  // Nothing decoded, or a view never shown: no shape to fit.
  if (ViewHeight <= 0 || PictureWidth <= 0 || PictureHeight <= 0) return std::nullopt;
  TSizes Sizes{};
  const long double ViewAspect = static_cast<long double>(ViewWidth) / ViewHeight;
  const long double PictureAspect = static_cast<long double>(PictureWidth) / PictureHeight;
  // A view wider in shape than the picture is filled in height, any other in width. A 3000 x 2000
  // picture in a 400 x 300 view (1.5 against 1.33) takes the full width 400 and the height 2000 *
  // 400 / 3000 = 266.
  if (ViewAspect > PictureAspect) {
    Sizes.DisplayedHeight = ViewHeight;
    const auto Width = TruncatedQuotient(WrappingProduct(PictureWidth, ViewHeight), PictureHeight);
    if (!Width) return std::nullopt;
    Sizes.DisplayedWidth = *Width;
  } else {
    Sizes.DisplayedWidth = ViewWidth;
    const auto Height = TruncatedQuotient(WrappingProduct(PictureHeight, ViewWidth), PictureWidth);
    if (!Height) return std::nullopt;
    Sizes.DisplayedHeight = *Height;
  }
  Sizes.SafeWidth = Sizes.DisplayedWidth;
  Sizes.SafeHeight = Sizes.DisplayedHeight;
  if (SafetyAreaOn) {
    const TPoint Safe = SafeAreaSize(Sizes.DisplayedWidth, Sizes.DisplayedHeight, PictureWidth > PictureHeight);
    Sizes.SafeWidth = Safe.X;
    Sizes.SafeHeight = Safe.Y;
  }
  return Sizes;
}

}  // namespace

void FitPictureInView(TPreviewLayout& Layout, std::int32_t PictureWidth, std::int32_t PictureHeight,
                      bool SafetyAreaOn) {
  if (const auto Sizes = FittedSizes(Layout.ViewWidth, Layout.ViewHeight, PictureWidth, PictureHeight, SafetyAreaOn)) {
    Layout.DisplayedWidth = Sizes->DisplayedWidth;
    Layout.DisplayedHeight = Sizes->DisplayedHeight;
    Layout.SafeWidth = Sizes->SafeWidth;
    Layout.SafeHeight = Sizes->SafeHeight;
  }
  // Each far edge is the near one plus the size, which keeps the size exact when the spare pixels
  // are odd: 301 - 200 leaves 50 on the left and 51 on the right.
  Layout.DisplayedLeft = (Layout.ViewWidth - Layout.DisplayedWidth) / 2;
  Layout.DisplayedRight = Layout.DisplayedLeft + Layout.DisplayedWidth;
  Layout.DisplayedTop = (Layout.ViewHeight - Layout.DisplayedHeight) / 2;
  Layout.DisplayedBottom = Layout.DisplayedTop + Layout.DisplayedHeight;
  Layout.SafeLeft = (Layout.ViewWidth - Layout.SafeWidth) / 2;
  Layout.SafeRight = Layout.SafeLeft + Layout.SafeWidth;
  Layout.SafeTop = (Layout.ViewHeight - Layout.SafeHeight) / 2;
  Layout.SafeBottom = Layout.SafeTop + Layout.SafeHeight;
}

std::optional<TPoint> StampFrameSize(const TPreviewLayout& Layout, std::int32_t TextWidth, std::int32_t TextHeight,
                                     std::int32_t PictureWidth, std::int32_t PictureHeight) {
  if (PictureWidth == 0 || PictureHeight == 0) return std::nullopt;
  // Scaled by the safe size, not the displayed one: 600 pixels of text on a picture 3000 wide with
  // a safe width of 380 give 600 * 380 / 3000 = 76.
  const std::int32_t Width = WrappingProduct(TextWidth, Layout.SafeWidth);
  const std::int32_t Height = WrappingProduct(TextHeight, Layout.SafeHeight);
  // The one quotient that does not fit in 32 bits.
  if ((Width == std::numeric_limits<std::int32_t>::min() && PictureWidth == -1) ||
      (Height == std::numeric_limits<std::int32_t>::min() && PictureHeight == -1)) {
    return std::nullopt;
  }
  return TPoint{Width / PictureWidth, Height / PictureHeight};
}

std::optional<TPoint> StandardFramePosition(const TPreviewLayout& Layout, std::int32_t Position,
                                            std::int32_t FrameWidth, std::int32_t FrameHeight,
                                            std::int32_t ControlWidth, std::int32_t ControlHeight) {
  const std::int32_t Left = Layout.SafeLeft + StandardFrameMargin;
  // The frame's own size comes off too, since the result is a top-left corner: 390 - 76 - 10 =
  // 304.
  const std::int32_t Right = Layout.SafeRight - FrameWidth - StandardFrameMargin;
  const std::int32_t Top = Layout.SafeTop + StandardFrameMargin;
  const std::int32_t Bottom = Layout.SafeBottom - FrameHeight - StandardFrameMargin;
  switch (Position) {
    case 0: return TPoint{Left, Top};
    case 1: return TPoint{Right, Top};
    case 2: return TPoint{(ControlWidth - FrameWidth) / 2, (ControlHeight - FrameHeight) / 2};
    case 3: return TPoint{Left, Bottom};
    case 4: return TPoint{Right, Bottom};
    default: return std::nullopt;
  }
}

TPoint ClampFrameIntoSafeArea(const TPreviewLayout& Layout, TPoint FrameTopLeft, std::int32_t FrameWidth,
                              std::int32_t FrameHeight) {
  TPoint Result = FrameTopLeft;
  if (Result.X < Layout.SafeLeft) Result.X = Layout.SafeLeft;
  if (Result.Y < Layout.SafeTop) Result.Y = Layout.SafeTop;
  // Tested after the near edges, so the far edge wins: a frame 400 wide in a safe area from 10 to
  // 390 lands at -10. KeepAxisInside in stampoutput.cpp relies on such a start to show the text's
  // end.
  if (Result.X + FrameWidth > Layout.SafeRight) Result.X = Layout.SafeRight - FrameWidth;
  if (Result.Y + FrameHeight > Layout.SafeBottom) Result.Y = Layout.SafeBottom - FrameHeight;
  return Result;
}
