// Bitmaps for the drawing tests: sources of every pixel format with pixels
// that differ from one another, alpha channels with every kind of weight,
// and a comparison of two 24-bit bitmaps that names the first differing pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "iebitmap.h"
#include "imaging/bitmappixels.h"

inline constexpr TIEBitmapPixelFormat DrawableFormats[] = {ie1g,  ie8p,   ie8g,    ieGray16, ie24RGB,
                                                           ie32f, ieCMYK, ieRGB48, ieCIELab, ieRGB32};

// Levels outside 0..1 included, which the drawing limits.
inline void FillFloatLevels(TIEBitmap& Bitmap) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      Bitmap.SetPixelFloat(X, Y, static_cast<float>((X * 37 + Y * 11) % 150) / 100.0f - 0.25f);
    }
  }
}

// An alpha channel from fully transparent to opaque, not marked Solid.
inline void AddVariedAlpha(TIEBitmap& Bitmap) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const std::int32_t Step = (X * 5 + Y * 3) % 9;
      Bitmap.SetAlphaAt(X, Y, static_cast<std::uint8_t>(Step == 0 ? 0 : Step == 8 ? 255 : Step * 31));
    }
  }
  Bitmap.GetAlphaBitmap()->Solid = false;
}

inline std::unique_ptr<TIEBitmap> MakeDrawSource(TIEBitmapPixelFormat Format, std::int32_t Width, std::int32_t Height,
                                                 std::uint32_t Seed) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, Format);
  if (Format == ie32f) {
    FillFloatLevels(*Bitmap);
  } else {
    FillDistinctPixels(*Bitmap, Seed);
  }
  if (Format == ie8p) {
    for (std::int32_t I = 0; I < 256; ++I) {
      Bitmap->SetPaletteColor(I, MakeColorBGR(static_cast<std::uint8_t>(I * 7), static_cast<std::uint8_t>(255 - I),
                                              static_cast<std::uint8_t>(I * 13)));
    }
  }
  return Bitmap;
}

inline std::unique_ptr<TIEBitmap> MakeDrawDest(std::int32_t Width, std::int32_t Height, std::uint32_t Seed) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  FillDistinctPixels(*Bitmap, Seed);
  return Bitmap;
}

// Two ie24RGB bitmaps of one size hold the same pixels.
inline ::testing::AssertionResult SamePixels(TIEBitmap& Actual, TIEBitmap& Expected) {
  if (Actual.GetWidth() != Expected.GetWidth() || Actual.GetHeight() != Expected.GetHeight()) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  for (std::int32_t Y = 0; Y < Actual.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Actual.GetWidth(); ++X) {
      const TIEColorBGR A = Actual.GetPixelBGR(X, Y), E = Expected.GetPixelBGR(X, Y);
      if (!(A == E)) {
        return ::testing::AssertionFailure()
               << "pixel " << X << "," << Y << " is (b" << int(A.b) << " g" << int(A.g) << " r" << int(A.r)
               << "), expected (b" << int(E.b) << " g" << int(E.g) << " r" << int(E.r) << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

inline std::unique_ptr<TIEBitmap> CopyOf(TIEBitmap& Bitmap) {
  auto Copy = std::make_unique<TIEBitmap>();
  Copy->Assign(&Bitmap);
  return Copy;
}
