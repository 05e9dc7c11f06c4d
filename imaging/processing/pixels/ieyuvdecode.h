// The YUV frame layouts of video sources, each named by its four-character
// code (first character in the lowest byte), decoded into 24-bit pixels.
#pragma once

#include <cstdint>
#include <span>

#include "iepixelhelpers.h"

class TIEBitmap;

constexpr std::uint32_t IEFourCC(const char (&Code)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(Code[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(Code[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(Code[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(Code[3])) << 24;
}

// Whether Compression names one of the YUV layouts decoded here.
bool IsYUVLayout(std::uint32_t Compression);

// Bytes of a whole frame of that layout and size (0 for another code). A row
// whose width is not a multiple of the layout's group still takes a whole
// last group, and chroma planes cover partial blocks, as video sources lay them out.
std::int64_t YUVFrameSize(std::uint32_t Compression, std::int32_t Width, std::int32_t Height);

// Decodes a frame of the layout into the ie24RGB Bitmap, whose size gives the
// frame's. The first frame row becomes the top row (the bottom one for "Y41P"
// and "cyuv"); FlipRows turns that order round. Nothing is decoded when
// Frame is shorter than YUVFrameSize.
void DecodeYUVFrame(std::uint32_t Compression, std::span<const std::uint8_t> Frame, TIEBitmap& Bitmap, bool FlipRows);

// The colour conversion of the YUV layouts (samples of 8 bits).
void YUVToBGR(std::int32_t Y, std::int32_t U, std::int32_t V, TIEColorBGR& Pixel);
