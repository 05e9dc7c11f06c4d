// Drop shadows cast by an image's alpha shape: the alpha channel is blurred,
// moved by an offset and laid under the picture in a shadow colour.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"

// The room a shadow needs around its shape: max(2 × max(|OffsetX|, |OffsetY|)
// + Trunc(Radius × 5), 1). A NaN Radius adds nothing and a huge one is
// limited, so the sum always fits in 64 bits.
std::int64_t SoftShadowMargin(std::int32_t OffsetX, std::int32_t OffsetY, double Radius);

// Casts the shadow of the whole alpha channel (created fully opaque when
// missing, and marked not solid). AdaptSize first grows the canvas by the
// margin in width and height, the picture centred and the new area black and
// transparent. The alpha channel is blurred by Radius (a Radius not above 0
// keeps it sharp; OnProgress hears the blur), moved by the offset with
// the uncovered area 0, and composed with the picture by Intensity (limited
// to 0..100; 100 a full-strength shadow, 0 one a third as opaque). ie24RGB
// and ie1g pictures take the shadow colour (ie1g: black) where they were
// transparent; other formats keep the shadow only in their alpha channel.
// Raises EOutOfMemory when the limits gate refuses the grown canvas or the
// copy of the alpha channel.
void AddSoftShadowToBitmap(TIEBitmap& Bitmap, std::int32_t OffsetX, std::int32_t OffsetY, double Radius,
                           std::int32_t Intensity, bool AdaptSize, TIEColorBGR ShadowColor,
                           const TIEProgressEvent& OnProgress = {}, TObject* Sender = nullptr);

// The same shadow for the shape inside the inclusive rectangle X1, Y1 ..
// X2, Y2 only, the canvas kept: the alpha channel is blurred within the
// rectangle grown by half the margin (Radius 0: the Blur 3 × 3 filter, with
// the margin of Radius 2), moved, and composed within the rectangle grown by
// the margin, both limited to the image; ie1g shadows keep their full
// opacity. Answers the margin (limited to the 32-bit range). An inverted
// rectangle, an empty bitmap or an alpha channel itself changes nothing.
// Raises EOutOfMemory when the limits gate refuses the copy of the alpha channel.
std::int32_t AddSoftShadowInRect(TIEBitmap& Bitmap, std::int32_t OffsetX, std::int32_t OffsetY, double Radius,
                                 std::int32_t Intensity, TIEColorBGR ShadowColor, std::int32_t X1, std::int32_t Y1,
                                 std::int32_t X2, std::int32_t Y2);
