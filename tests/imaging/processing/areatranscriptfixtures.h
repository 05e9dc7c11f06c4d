// What the comparisons of the resampling kernels with their plain transcriptions
// share: the libjpeg-turbo test photo in every pixel format, strips cut from
// it, and a pixel-exact comparison that names the first difference.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "imaging/io/jpegfiltfixtures.h"
#include "testdata.h"

namespace transcriptfixtures {

// testorig.ppm (227 x 149) as ie24RGB, read once and kept to the end of the
// process (never destroyed, so not after the library has shut down).
inline TIEBitmap& Photo() {
  static TIEBitmap* Bitmap = [] {
    auto* Result = new TIEBitmap();
    jpegfixtures::ReadPpm(jpegfixtures::LoadBytes(TestDataPath("jpeg-testimages", "testorig.ppm")), *Result);
    return Result;
  }();
  return *Bitmap;
}

// The photo's pixels (from the rectangle at Left, Top of Width x Height) in
// Format; every byte of the deeper formats varies, so that a kernel that
// drops or swaps bytes is seen.
inline std::unique_ptr<TIEBitmap> PhotoAs(TIEBitmapPixelFormat Format, std::int32_t Left = 0, std::int32_t Top = 0,
                                          std::int32_t Width = -1, std::int32_t Height = -1) {
  TIEBitmap& Rgb = Photo();
  if (Width < 0) Width = Rgb.GetWidth();
  if (Height < 0) Height = Rgb.GetHeight();
  auto Result = std::make_unique<TIEBitmap>(Width, Height, Format);
  if (Format == ie8p) {
    for (std::int32_t Index = 0; Index < 256; ++Index) {
      Result->SetPaletteColor(Index,
                              TIEColorBGR{static_cast<std::uint8_t>(Index), static_cast<std::uint8_t>(255 - Index),
                                          static_cast<std::uint8_t>(Index / 2)});
    }
  }
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* In = Rgb.GetRow(Top + Y) + static_cast<std::ptrdiff_t>(Left) * 3;
    std::uint8_t* Out = Result->GetRow(Y);
    for (std::int32_t X = 0; X < Width; ++X, In += 3) {
      const std::uint8_t B = In[0], G = In[1], R = In[2];
      const auto Extra = static_cast<std::uint8_t>(X * 7 + Y * 13);
      switch (Format) {
        case ie1g:
          if (G > 128) {
            Out[X / 8] = static_cast<std::uint8_t>(Out[X / 8] | (0x80 >> (X % 8)));
          } else {
            Out[X / 8] = static_cast<std::uint8_t>(Out[X / 8] & ~(0x80 >> (X % 8)));
          }
          break;
        case ie8p: Out[X] = R; break;
        case ie8g: Out[X] = static_cast<std::uint8_t>((R + 2 * G + B) / 4); break;
        case ieGray16: reinterpret_cast<std::uint16_t*>(Out)[X] = static_cast<std::uint16_t>(G << 8 | B); break;
        case ie24RGB:
        case ieCIELab: std::memcpy(Out + X * 3, In, 3); break;
        case ie32f: reinterpret_cast<float*>(Out)[X] = G / 255.0f; break;
        case ieCMYK:
        case ieRGB32:
          std::memcpy(Out + X * 4, In, 3);
          Out[X * 4 + 3] = Extra;
          break;
        case ieRGB48: {
          auto* Words = reinterpret_cast<std::uint16_t*>(Out) + X * 3;
          Words[0] = static_cast<std::uint16_t>(B << 8 | R);
          Words[1] = static_cast<std::uint16_t>(G << 8 | Extra);
          Words[2] = static_cast<std::uint16_t>(R << 8 | G);
          break;
        }
        default: break;
      }
    }
  }
  return Result;
}

// Empty when both bitmaps hold the same pixels (padding bits ignored), else
// where they first differ.
inline std::string FirstDifference(TIEBitmap& Actual, TIEBitmap& Expected) {
  if (Actual.GetWidth() != Expected.GetWidth() || Actual.GetHeight() != Expected.GetHeight() ||
      Actual.GetPixelFormat() != Expected.GetPixelFormat()) {
    return "size or format differ";
  }
  const std::int32_t Bits = Actual.GetBitCount();
  for (std::int32_t Y = 0; Y < Actual.GetHeight(); ++Y) {
    const std::uint8_t* A = Actual.GetRow(Y);
    const std::uint8_t* E = Expected.GetRow(Y);
    for (std::int32_t X = 0; X < Actual.GetWidth(); ++X) {
      bool Same;
      if (Bits == 1) {
        Same = ((A[X / 8] ^ E[X / 8]) & (0x80 >> (X % 8))) == 0;
      } else {
        Same = std::memcmp(A + X * (Bits / 8), E + X * (Bits / 8), static_cast<std::size_t>(Bits / 8)) == 0;
      }
      if (!Same) {
        const auto Bytes = [&](const std::uint8_t* Row) {
          std::string Text;
          for (std::int32_t Byte = 0; Byte < std::max(Bits / 8, 1); ++Byte) {
            Text += " " + std::to_string(Row[X * Bits / 8 + Byte]);
          }
          return Text;
        };
        return "pixel (" + std::to_string(X) + ", " + std::to_string(Y) + "): actual" + Bytes(A) + ", transcript" +
               Bytes(E);
      }
    }
  }
  return {};
}

// A progress event that records what it receives.
struct TProgressLog {
  std::vector<std::int32_t> Values;
  TIEProgressEvent Event() {
    return [this](TObject*, std::int32_t Percent) { Values.push_back(Percent); };
  }
};

}  // namespace transcriptfixtures
