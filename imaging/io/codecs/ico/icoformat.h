// The layout of an icon or cursor file that its reader and writer share: the
// directory before the images.
#pragma once

#include <cstdint>

namespace ico {

// The directory's header (reserved, type, image count), then one entry per image.
constexpr std::int32_t DirectoryHeaderSize = 6;
constexpr std::int32_t DirectoryEntrySize = 16;

}  // namespace ico
