// Test helpers for bitmaps: every pixel format, the dither matrix of the
// conversions, and reaching storage states that public calls reach only on
// machines short of memory or disk.
#pragma once

#include <cstdint>
#include <string>

#include "iebitmap.h"
#include "iefilebuffer.h"

// Every pixel format of a bitmap.
inline constexpr TIEBitmapPixelFormat AllFormats[] = {ie1g,  ie8p,   ie8g,    ieGray16, ie24RGB,
                                                      ie32f, ieCMYK, ieRGB48, ieCIELab, ieRGB32};

// The ordered-dither matrix of the conversions to ie1g, [column mod 8][row mod 8].
inline constexpr int DitherMatrix[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                           {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                           {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                           {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

class TIEBitmapTestAccess {
 public:
  static void SetLocationField(TIEBitmap& Bitmap, TIEBitmapLocation Location) { Bitmap.FLocation = Location; }
  static void SetReallocPending(TIEBitmap& Bitmap, bool Pending) { Bitmap.FReallocPending = Pending; }
  // Allocates as the storage decision does when one block cannot be had.
  static bool AllocateInFragments(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height,
                                  TIEBitmapPixelFormat Format) {
    Bitmap.ReleasePixels(true);
    Bitmap.FWidth = Width;
    Bitmap.FHeight = Height;
    Bitmap.FPixelFormat = Format;
    Bitmap.FLocation = ieInMemory;
    Bitmap.FReallocPending = false;
    Bitmap.ComputeDerivedFields();
    if (Format == ie8p) {
      Bitmap.FPalette.reset(new TIEColorBGR[256]);
      Bitmap.FPaletteLength = 256;
    }
    return Bitmap.AllocateFragments();
  }
};

// Makes every volume report plenty of free space for the scope, so that
// temporary files can be made on machines with little free disk.
class TEnoughDiskSpace {
 public:
  TEnoughDiskSpace() : FSaved(IEFreeSpaceOverride) {
    IEFreeSpaceOverride = [](const std::wstring&) -> std::int64_t { return std::int64_t{1} << 40; };
  }
  ~TEnoughDiskSpace() { IEFreeSpaceOverride = FSaved; }
  TEnoughDiskSpace(const TEnoughDiskSpace&) = delete;
  TEnoughDiskSpace& operator=(const TEnoughDiskSpace&) = delete;

 private:
  TIEFreeSpaceQuery FSaved;
};
