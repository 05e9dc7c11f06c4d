// A plain bottom-up pixel buffer without palette or storage choices: scratch
// space for the filtered resampling.
#pragma once

#include <cstdint>

#include "object.h"

class TIEWorkBitmap : public TObject {
 public:
  TIEWorkBitmap(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel);
  ~TIEWorkBitmap() override;

  // Keeps the buffer when nothing changes; contents are undefined otherwise.
  // Bits stays null when the size is refused or the allocator fails.
  void AllocatePixels(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel);
  void ReleasePixels();
  // No range check.
  std::uint8_t* RowPointer(std::int32_t Y) const {
    return FBits + static_cast<std::ptrdiff_t>(FRowLength) * (FHeight - 1 - Y);
  }

  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  std::int32_t BitsPerPixel() const { return FBitsPerPixel; }
  std::int32_t RowLength() const { return FRowLength; }
  std::uint8_t* Bits() const { return FBits; }

 private:
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  std::int32_t FBitsPerPixel = 0;
  std::int32_t FRowLength = 0;
  std::uint8_t* FBits = nullptr;
};
