// Test pictures for the transitions: framework bitmaps of 24 bits per pixel
// whose every byte tells its place and picture apart, read back as a grid
// of blue-green-red pixels.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics.h"
#include "ietransitionframe.h"

using TBGR = std::array<std::uint8_t, 3>;

// A 24-bit picture whose byte I of row Y is Byte(Y, I).
template <typename TByte>
std::unique_ptr<TBitmap> PictureOfBytes(std::int32_t Width, std::int32_t Height, TByte Byte) {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width, Height);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Row = static_cast<std::uint8_t*>(Bitmap->ScanLine(Y));
    for (std::int32_t I = 0; I < Width * 3; ++I) Row[I] = static_cast<std::uint8_t>(Byte(Y, I));
  }
  return Bitmap;
}

// A picture whose bytes differ with place and Seed, so that a pixel taken
// from the wrong place or picture shows.
inline std::unique_ptr<TBitmap> TransitionPicture(std::int32_t Width, std::int32_t Height, std::int32_t Seed) {
  return PictureOfBytes(Width, Height, [Seed](std::int32_t Y, std::int32_t I) { return Seed * 101 + Y * 29 + I * 13; });
}

inline TBGR PixelOf(TBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  GdiFlush();
  const auto* Row = static_cast<const std::uint8_t*>(Bitmap.ScanLine(Y)) + X * 3;
  return TBGR{Row[0], Row[1], Row[2]};
}

// The first pixel where Bitmap differs from Expected(X, Y), as a message;
// empty when none does.
template <typename TExpected>
std::string FirstDifference(TBitmap& Bitmap, TExpected Expected) {
  for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.Width(); ++X) {
      const TBGR Have = PixelOf(Bitmap, X, Y);
      const TBGR Want = Expected(X, Y);
      if (Have != Want) {
        return "pixel " + std::to_string(X) + "," + std::to_string(Y) + " is " + std::to_string(Have[0]) + "," +
               std::to_string(Have[1]) + "," + std::to_string(Have[2]) + " not " + std::to_string(Want[0]) + "," +
               std::to_string(Want[1]) + "," + std::to_string(Want[2]);
      }
    }
  }
  return {};
}

// Two pictures of an odd size and a transition frame over them.
class TransitionPicturesTest : public testing::Test {
 public:
  static constexpr std::int32_t W = 37;
  static constexpr std::int32_t H = 23;

 protected:
  TBGR S(std::int32_t X, std::int32_t Y) { return PixelOf(*Start, X, Y); }
  TBGR E(std::int32_t X, std::int32_t Y) { return PixelOf(*End, X, Y); }

  std::unique_ptr<TBitmap> Start = TransitionPicture(W, H, 1);
  std::unique_ptr<TBitmap> End = TransitionPicture(W, H, 2);
  TIETransitionFrame Frame;
};
