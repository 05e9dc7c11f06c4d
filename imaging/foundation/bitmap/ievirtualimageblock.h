// The block that holds one image of a virtual image list in its file, without
// a header: the pixel rows of a bottom-up device-independent bitmap (each
// padded to 4 bytes), then, when the image has alpha, one byte telling whether
// the alpha channel is known to be fully opaque and the alpha rows, laid out
// the same way.
#pragma once

#include <cstdint>
#include <optional>

#include "iebitmap.h"

struct TIEVirtualImageLayout {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitCount = 0;
  TIEBitmapPixelFormat PixelFormat = ieNoFormat;
  bool HasAlpha = false;
  // Bytes of one pixel row and of one alpha row (0 without alpha).
  std::int32_t RowLength = 0;
  std::int32_t AlphaRowLength = 0;
  // Bytes of the whole block.
  std::int64_t Size = 0;

  // Where the opaque-alpha byte lies; the alpha rows follow it.
  std::int64_t SolidOffset() const { return std::int64_t{RowLength} * Height; }
  bool SameShape(const TIEVirtualImageLayout& Other) const {
    return Width == Other.Width && Height == Other.Height && BitCount == Other.BitCount && HasAlpha == Other.HasAlpha;
  }
};

// The layout of an image, or nothing when the image cannot be held: an empty
// size, a pixel format unknown or not of BitCount bits, or pixels or alpha
// beyond the library's limits.
std::optional<TIEVirtualImageLayout> IEVirtualImageLayout(std::int32_t Width, std::int32_t Height,
                                                          std::int32_t BitCount, TIEBitmapPixelFormat PixelFormat,
                                                          bool HasAlpha);
// The layout of Bitmap as it is now (its alpha channel included when it is a
// TIEBitmap that has one).
std::optional<TIEVirtualImageLayout> IEVirtualImageLayoutOf(TIEBaseBitmap& Bitmap);

// Copies Bitmap into Block (Layout.Size bytes): its rows, and the opaque-alpha
// byte and alpha rows when Layout has alpha. Layout must describe Bitmap (as
// IEVirtualImageLayoutOf does). Row padding is written as zeros.
void IEWriteVirtualImageBlock(TIEBaseBitmap& Bitmap, const TIEVirtualImageLayout& Layout, std::uint8_t* Block);
// Makes Bitmap the image of Block: it is reallocated when its size or format
// differs, then takes the rows; it takes the alpha rows when the block has
// alpha that is not known to be opaque, and loses its alpha channel (without
// merging) otherwise. False, with nothing read, when Bitmap cannot be allocated.
bool IEReadVirtualImageBlock(const std::uint8_t* Block, const TIEVirtualImageLayout& Layout, TIEBitmap& Bitmap);
