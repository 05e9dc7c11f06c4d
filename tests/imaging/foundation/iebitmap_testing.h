// Test helpers for bitmaps: reaching storage states that public calls reach
// only on machines short of memory or disk.
#pragma once

#include <cstdint>
#include <string>

#include "iebitmap.h"
#include "iefilebuffer.h"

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
