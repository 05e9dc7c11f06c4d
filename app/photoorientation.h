// A photo as viewers show it: turned from its stored pixels by its
// orientation tag. The preview shows the picture so turned; a stamped copy
// keeps the stored pixels and the tag, so its stamp is drawn turned the other
// way into them.
#pragma once

#include <cstdint>
#include <functional>

#include "types.h"

class TIEBitmap;
class TIOParamsVals;

// The orientation viewers turn a photo by, as it was read: a JPEG's EXIF
// tag, a TIFF's own; 1 for other pictures and for a value outside 1 to 8.
std::int32_t ViewedOrientation(const TIOParamsVals& Params);

// The size of the viewed picture of a photo stored at StoredSize.
TPoint ViewedSize(TPoint StoredSize, std::int32_t Orientation);

// The stored pixels that show within the rectangle Viewed of the viewed
// picture.
TRect StoredRect(const TRect& Viewed, TPoint StoredSize, std::int32_t Orientation);

// Runs Draw while Bitmap, which holds stored pixels, lies as viewed, and
// turns it back afterwards, also when Draw raises: what Draw puts upright on the viewed picture
// lands turned (or mirrored) in the stored pixels, where StoredRect says.
void DrawAsViewed(TIEBitmap& Bitmap, std::int32_t Orientation, const std::function<void()>& Draw);
