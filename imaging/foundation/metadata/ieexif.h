// The EXIF block: the payload of a JPEG APP1 marker that carries a TIFF
// structure of EXIF data behind the signature "Exif" and two zero bytes.
#pragma once

#include <cstdint>

// Whether Size bytes at Data start with "Exif" and its terminating zero byte.
// Fewer than five bytes (or nil data) never make an EXIF block.
bool IsEXIFBlock(const void* Data, std::int32_t Size);
