// The pixel formats of the framework's bitmaps.
#pragma once

#include <cstdint>

// pfDevice is the screen's own format and pfCustom a layout the framework
// does not describe; neither has a fixed number of bits per pixel.
enum TPixelFormat : std::uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
