// The one gate that every allocation sized from file content or caller data
// passes: sizes beyond the library's limits are refused before anything is
// allocated. The limits are library-wide settings that any thread may read
// while another changes them; the library's start-up puts the defaults back.
#pragma once

#include <cstdint>

// The longest side that any settings may allow: arithmetic on sides, rows and
// scale steps stays inside 32 bits whatever the settings say.
constexpr std::int32_t IEMaxImageSide = 1 << 22;

struct TIELimits {
  // Longest side of an image, in pixels.
  std::int32_t MaxSide;
  // Pixels of one image.
  std::int64_t MaxPixels;
  // Bytes of one pixel block, its rows' padding included.
  std::int64_t MaxImageBytes;

  bool operator==(const TIELimits&) const = default;
};

// Sized for a 32-bit process, whose user space (2 GiB, fragmented by the
// program, its DLLs and their heaps) rarely holds one free run much larger
// than 1 GiB:
// - a pixel block of at most 1 GiB, so that one image never asks for more than
//   the address space can give; a 100-megapixel photo (12,288 x 8,192) at 48
//   bits per pixel takes 576 MiB, and its alpha plane 96 MiB more apart;
// - at most 2^28 pixels (16,384 x 16,384), so that images of few bits per
//   pixel (1-bit scans) stay within what a conversion to 24 bits can hold;
// - at most 131,072 pixels a side, room for long panoramas, so that a row of
//   the widest samples stays a few megabytes.
constexpr TIELimits IEDefaultLimits{1 << 17, std::int64_t{1} << 28, std::int64_t{1} << 30};

// The limits in force.
TIELimits IELimits();
// Replaces the limits in force. The side is kept within 1..IEMaxImageSide and
// the counts at least 1, so that no setting turns the gate off.
void SetIELimits(const TIELimits& Limits);
// Puts IEDefaultLimits back in force.
void ResetIELimits();

// Bytes per row of Width pixels of BitCount bits padded to AlignmentBits, or 0
// when the row would not fit in 31 bits (or the arguments make no row).
std::int32_t IERowLengthOrZero(std::int32_t Width, std::int32_t BitCount, std::int32_t AlignmentBits);

// Whether a size passes the limits in force on sides (each from 1 to MaxSide)
// and pixels (at most MaxPixels), whatever the depth: for sizes that a file
// declares before it is known how they will be held.
bool IEPixelCountAllowed(std::int32_t Width, std::int32_t Height);

// Whether an image of that size and depth may be allocated under the limits
// in force: IEPixelCountAllowed, and at most MaxImageBytes bytes of rows.
bool IEImageSizeAllowed(std::int32_t Width, std::int32_t Height, std::int32_t BitCount, std::int32_t AlignmentBits);
