// Decoding of packed device-independent bitmaps (an info header, its colour
// table or bit-field masks, then the pixel rows) and of the YUV frame layouts
// that video sources deliver, into a TIEBitmap.
#pragma once

#include <cstdint>
#include <span>

#include "iepixelhelpers.h"
#include "ieyuvdecode.h"

class TIEBitmap;

// The fields of a DIB's info header that decoding and drawing need.
struct TDibHeader {
  std::uint32_t HeaderSize = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // negative: top row first
  std::int32_t BitCount = 0;
  std::uint32_t Compression = 0;
  std::uint32_t ColorsUsed = 0;
};
// The colour of one 16-bit pixel of bit-field data: each channel is cut out
// by its mask and shifted by the widths of the masks (the length of each
// mask's lowest run of set bits), so that 5-5-5 and 5-6-5 layouts both
// reach 8 bits a channel; the blue channel is taken from the low byte only.
class TBitField16Colors {
 public:
  TBitField16Colors(std::uint32_t RedMask, std::uint32_t GreenMask, std::uint32_t BlueMask);
  TIEColorBGR operator()(std::uint32_t Word) const;

 private:
  std::uint32_t FRedMask;
  std::uint32_t FGreenMask;
  std::uint32_t FBlueMask;
  std::int32_t FRedShift = 0;
  std::int32_t FGreenShift = 0;
  std::int32_t FBlueShift = 0;
};

// Reads them from the first 40 bytes of Dib; fields that Dib is too short
// for read as 0.
TDibHeader ReadDibHeader(std::span<const std::uint8_t> Dib);

// Decodes the packed DIB in Dib into Bitmap (ie1g for 1 bit per pixel, else
// ie24RGB, always of the header's size) and returns the header's bits per pixel.
// Bits, when not empty, holds the pixel rows in place of the bytes behind the
// header and colour table; the YUV layouts read their frame only from Bits.
// A negative height marks rows stored top row first; bit-field masks stand
// in front of the rows behind a 40-byte header and inside a larger one.
// Every field is checked against the bytes given: a header that does not
// fit, an empty size or one beyond the limits, or fewer bytes than its rows
// (or YUV frame) take, returns 0 and leaves Bitmap as it was. An unknown
// compression or bit depth (run-length data included) leaves the bitmap
// allocated and black; indexes beyond the colour table give black.
std::int32_t CopyDIBToIEBitmap(std::span<const std::uint8_t> Dib, TIEBitmap& Bitmap,
                               std::span<const std::uint8_t> Bits = {});
// The same on a movable global memory block (an HGLOBAL), locked for the call
// and measured by the system (Windows only).
std::int32_t CopyDIBToIEBitmap(void* DibHandle, TIEBitmap& Bitmap, std::span<const std::uint8_t> Bits = {});
