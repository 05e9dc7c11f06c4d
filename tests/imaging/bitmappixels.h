// Test helpers that see a bitmap as a grid of pixels, whatever its format: a
// pixel is its bytes (1-bit pixels: one value, 0 or 1), so that geometric
// operations can be checked against an independent mapping of positions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "iebitmap.h"

using TTestPixel = std::vector<std::uint8_t>;

inline TTestPixel TestPixelAt(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  const std::uint8_t* Row = Bitmap.GetRow(Y);
  const std::int32_t Bits = Bitmap.GetBitCount();
  if (Bits == 1) return {static_cast<std::uint8_t>(GetRowBit(Row, X) != 0)};
  const std::size_t Bytes = static_cast<std::size_t>(Bits / 8);
  return TTestPixel(Row + X * Bytes, Row + (X + 1) * Bytes);
}

// Every pixel, row by row.
inline std::vector<TTestPixel> AllPixels(TIEBitmap& Bitmap) {
  std::vector<TTestPixel> Pixels;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Pixels.push_back(TestPixelAt(Bitmap, X, Y));
  }
  return Pixels;
}

inline void SetTestPixel(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, const TTestPixel& Pixel) {
  std::uint8_t* Row = Bitmap.GetRow(Y);
  if (Bitmap.GetBitCount() == 1) {
    SetRowBit(Row, X, Pixel[0] != 0);
  } else {
    std::memcpy(Row + X * Pixel.size(), Pixel.data(), Pixel.size());
  }
}

// Fills every pixel with values that differ from pixel to pixel (random bits
// for 1-bit images), reproducibly for a Seed.
inline void FillDistinctPixels(TIEBitmap& Bitmap, std::uint32_t Seed) {
  std::mt19937 Random(Seed);
  const std::int32_t Bits = Bitmap.GetBitCount();
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      TTestPixel Pixel(Bits == 1 ? 1 : static_cast<std::size_t>(Bits / 8));
      for (std::size_t K = 0; K < Pixel.size(); ++K) {
        Pixel[K] =
            Bits == 1
                ? static_cast<std::uint8_t>(Random() & 1)
                : static_cast<std::uint8_t>(
                      (X * 73 + Y * 151 + static_cast<std::int32_t>(K) * 29 + static_cast<std::int32_t>(Seed)) % 251);
      }
      SetTestPixel(Bitmap, X, Y, Pixel);
    }
  }
}

// Where the pixel of a result at (X, Y) comes from in the source.
using TSourcePosition = std::function<std::pair<std::int32_t, std::int32_t>(std::int32_t X, std::int32_t Y)>;

// Each pixel from its own position.
inline const TSourcePosition Unmoved = [](std::int32_t X, std::int32_t Y) { return std::pair{X, Y}; };

// Result must have Width × Height pixels, each equal to the source pixel that
// SourceOf names.
inline void ExpectPixelsFrom(TIEBitmap& Result, TIEBitmap& Source, std::int32_t Width, std::int32_t Height,
                             const TSourcePosition& SourceOf, const std::string& What) {
  ASSERT_EQ(Result.GetWidth(), Width) << What;
  ASSERT_EQ(Result.GetHeight(), Height) << What;
  ASSERT_EQ(Result.GetPixelFormat(), Source.GetPixelFormat()) << What;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const auto [SX, SY] = SourceOf(X, Y);
      const TTestPixel Expected = TestPixelAt(Source, SX, SY);
      ASSERT_EQ(TestPixelAt(Result, X, Y), Expected) << What << " at " << X << "," << Y;
    }
  }
}
