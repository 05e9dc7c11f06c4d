// Conversion of part of a colour image to grey in place.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"

// Gives every pixel of the rectangle X1..X2-1, Y1..Y2-1 of an ie24RGB bitmap
// its grey level (library grey weights) in all three channels; the rectangle
// is limited to the bitmap. Other formats are left unchanged. OnProgress
// hears every row.
void ConvertAreaToGray(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       TObject* Sender = nullptr, const TIEProgressEvent& OnProgress = {});
