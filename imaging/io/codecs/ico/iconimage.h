// One image of an icon or cursor file: a device-independent bitmap of 1, 4,
// 8, 24 or 32 bits a pixel, bottom row first, followed by its AND mask (one
// bit a pixel, 1 = transparent), every row padded to 4 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "iepixelhelpers.h"

class TIEBitmap;
class TIEByteReader;
class TIEMask;
struct TCodecProgress;

struct TIconImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitCount = 0;
  // The colour table of 1 to 8 bits; an index beyond it takes its last entry.
  std::vector<TIEColorBGR> Palette;
  // Where the colour rows start in the reader's window.
  std::int64_t RowsOffset = 0;
  // The colour of pixels that the AND mask marks.
  TIEColorBGR Background{255, 255, 255};
};

// Decodes Image into Bitmap: ie1g for 1 bit (the rows as stored, a marked
// pixel's bit inverted when Background is white), else ie24RGB (marked
// pixels of 4 and 8 bits take Background; 24 bits ignore the AND mask).
// With Mask (made when nil) the transparency goes into its 8-bit plane:
// 0 where the AND mask marks a pixel, or a 32-bit pixel's alpha byte (the
// AND mask stands in when every alpha byte is 0). False, with Bitmap in an
// unknown state, when the rows or the mask that the depth needs are not all
// in the reader's window, the depth is not one of those, or no memory is
// to be had. Stops early, answering true, when Progress.Aborting is set.
bool DecodeIconImage(TIEByteReader& Reader, const TIconImage& Image, TIEBitmap& Bitmap, std::unique_ptr<TIEMask>* Mask,
                     TCodecProgress& Progress);
