/*
 * Owns one heap block of pixel rows, freeing the old block before requesting one of another
 * geometry, so old pixels are never carried over.
 */
#include "ieworkbitmap.h"

#include "ielimits.h"
#include "iememory.h"

TIEWorkBitmap::TIEWorkBitmap(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel) {
  if (Width > 0 && Height > 0) AllocatePixels(Width, Height, BitsPerPixel);
}

TIEWorkBitmap::~TIEWorkBitmap() { ReleasePixels(); }

void TIEWorkBitmap::AllocatePixels(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel) {
  // The null test lets a repeated call with the same geometry try again after a failure.
  if (Width == FWidth && Height == FHeight && BitsPerPixel == FBitsPerPixel && FBits != nullptr) return;
  ReleasePixels();
  FWidth = Width;
  FHeight = Height;
  FBitsPerPixel = BitsPerPixel;
  FRowLength = IERowLengthOrZero(Width, BitsPerPixel, 32);
  // Returning here leaves the requested dimensions set, so only non-null bits prove that pixels
  // exist.
  if (!IEImageSizeAllowed(Width, Height, BitsPerPixel, 32)) return;
  FBits =
      static_cast<std::uint8_t*>(IEAllocMem(static_cast<std::size_t>(FRowLength) * static_cast<std::size_t>(Height)));
}

void TIEWorkBitmap::ReleasePixels() {
  if (FBits != nullptr) {
    void* Block = FBits;
    IEFreeMem(Block);
  }
  // Nulling the pointer makes a repeated release harmless, including the destructor's.
  FBits = nullptr;
  FWidth = 0;
  FHeight = 0;
  FBitsPerPixel = 0;
  FRowLength = 0;
}
