// Pixels of sensors whose every position carries all colours (no filter
// pattern), which decoders fill channel by channel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ieraw.h"

// The image pixel of sensor position (Row, Column); nullptr outside the
// picture.
inline TCameraRawPixel* FullColorPixel(TCameraRawContext& Context, std::int32_t Row, std::int32_t Column) {
  if (Row < 0 || Row >= Context.Height || Column < 0 || Column >= Context.Width) return nullptr;
  Context.PictureReached = true;
  return &Context.Image[static_cast<std::size_t>(Row >> Context.Shrink) * static_cast<std::size_t>(Context.ImageWidth) +
                        static_cast<std::size_t>(Column >> Context.Shrink)];
}
