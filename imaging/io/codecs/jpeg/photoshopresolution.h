// The resolution resource (id 0x03ED) inside the Photoshop image-resource
// block of a JPEG APP13 marker. A save brings it up to date in place, so that
// programs that read it agree with the JFIF header.
#pragma once

#include <cstdint>

// Finds the first resolution resource in Length bytes at Data and overwrites
// its 16 data bytes, big-endian: horizontal resolution DpiX x 65536 (16.16
// fixed point), horizontal unit 1 (dots per inch), width unit 1, vertical
// resolution DpiY x 65536, vertical unit 1, height unit 1. A block without
// the resource, or whose resource name, size field or 16 data bytes do not
// lie inside the block, or whose size is below 16, is left as it is: false.
bool UpdatePhotoshopResolution(std::uint8_t* Data, std::int32_t Length, std::int32_t DpiX, std::int32_t DpiY);
