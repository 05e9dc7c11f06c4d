// Where the photo lies on the preview, its safety area, and where the stamp
// frame goes: the arithmetic of the preview's layout, apart from its windows.
#pragma once

#include <cstdint>
#include <optional>

#include "types.h"

// The layout's values in preview pixels, kept from one layout to the next.
struct TPreviewLayout {
  std::int32_t ViewWidth = 0;
  std::int32_t ViewHeight = 0;
  std::int32_t DisplayedWidth = 0;
  std::int32_t DisplayedHeight = 0;
  std::int32_t DisplayedLeft = 0;
  std::int32_t DisplayedRight = 0;
  std::int32_t DisplayedTop = 0;
  std::int32_t DisplayedBottom = 0;
  std::int32_t SafeWidth = 0;
  std::int32_t SafeHeight = 0;
  std::int32_t SafeLeft = 0;
  std::int32_t SafeRight = 0;
  std::int32_t SafeTop = 0;
  std::int32_t SafeBottom = 0;
};

// The preview's arithmetic, shared by the layout and the batch's mapping:
// 32-bit products that wrap on overflow, as they always have, and Trunc of
// a quotient taken in extended precision (nothing when it is undefined or
// does not fit).
std::int32_t WrappingProduct(std::int32_t A, std::int32_t B);
std::optional<std::int32_t> TruncatedQuotient(std::int32_t Numerator, std::int32_t Denominator);

// The last layout of the main form's preview.
extern TPreviewLayout PreviewLayout;

// Distance of a frame at a standard position from the safe area's edges.
constexpr std::int32_t StandardFrameMargin = 10;

// The safety area's size within a picture shown at Width x Height: 83 % of
// its short side and 95 % of its long side (of a square, 95 % of the height
// and 83 % of the width).
TPoint SafeAreaSize(std::int32_t Width, std::int32_t Height, bool Landscape);

// Fits the picture into the view (ViewWidth, ViewHeight already set), sizes
// the safety area (83 % of the picture's short side and 95 % of its long
// side, or the whole picture when off) and centres both rectangles. A picture
// or view of no size keeps the displayed and safe sizes of the last layout;
// the rectangles are centred from whatever sizes are held.
void FitPictureInView(TPreviewLayout& Layout, std::int32_t PictureWidth, std::int32_t PictureHeight, bool SafetyAreaOn);

// The frame's size: the stamp text's pixel size on the picture scaled like
// the safe area. Nothing for a picture of no size.
std::optional<TPoint> StampFrameSize(const TPreviewLayout& Layout, std::int32_t TextWidth, std::int32_t TextHeight,
                                     std::int32_t PictureWidth, std::int32_t PictureHeight);

// The frame's top-left corner at a standard position: 0 top left, 1 top
// right, 2 centre of the view control (of ControlWidth x ControlHeight),
// 3 bottom left, 4 bottom right. Nothing for another position.
std::optional<TPoint> StandardFramePosition(const TPreviewLayout& Layout, std::int32_t Position,
                                            std::int32_t FrameWidth, std::int32_t FrameHeight,
                                            std::int32_t ControlWidth, std::int32_t ControlHeight);

// The frame's top-left corner moved inside the safe rectangle; a frame larger
// than the safe area ends on its right or bottom edge.
TPoint ClampFrameIntoSafeArea(const TPreviewLayout& Layout, TPoint FrameTopLeft, std::int32_t FrameWidth,
                              std::int32_t FrameHeight);
