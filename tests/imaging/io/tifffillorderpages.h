// Grey pages of 1, 2 and 4-bit samples in either fill order, and the grey
// levels they hold, for the fill-order tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tiffbuilder.h"

namespace tifffillorder {

constexpr std::int32_t PageWidth = 12;
constexpr std::int32_t PageHeight = 3;

// The sample of each pixel: a pattern that no bit reversal maps onto itself.
inline std::uint32_t Sample(std::int32_t X, std::int32_t Y, std::uint16_t Bits) {
  return static_cast<std::uint32_t>(X * 5 + Y * 3 + X * Y) % (1u << Bits);
}

inline std::uint8_t ReversedBits(std::uint8_t Byte) {
  std::uint8_t Reversed = 0;
  for (int Bit = 0; Bit < 8; ++Bit) Reversed = static_cast<std::uint8_t>((Reversed << 1) | ((Byte >> Bit) & 1));
  return Reversed;
}

// An uncompressed grey page of the pattern in FillOrder 1 (most significant
// bit first) or 2 (least significant first); rows start on whole bytes.
inline std::vector<std::uint8_t> GreyPage(std::uint16_t Bits, std::uint16_t Photometric, std::uint16_t FillOrder) {
  std::string Pixels;
  for (std::int32_t Y = 0; Y < PageHeight; ++Y) {
    std::uint32_t Pending = 0;
    std::int32_t PendingBits = 0;
    for (std::int32_t X = 0; X < PageWidth || PendingBits > 0; ++X) {
      // Past the row's end, zero bits fill its last byte.
      Pending = (Pending << Bits) | (X < PageWidth ? Sample(X, Y, Bits) : 0);
      PendingBits += Bits;
      if (PendingBits == 8) {
        const auto Byte = static_cast<std::uint8_t>(Pending);
        Pixels += static_cast<char>(FillOrder == 2 ? ReversedBits(Byte) : Byte);
        Pending = 0;
        PendingBits = 0;
      }
    }
  }
  TTiffBuilder Builder;
  Builder.Long(0, 256, PageWidth);
  Builder.Long(0, 257, PageHeight);
  Builder.Short(0, 258, Bits);
  Builder.Short(0, 259, 1);
  Builder.Short(0, 262, Photometric);
  Builder.Short(0, 266, FillOrder);
  Builder.Short(0, 277, 1);
  Builder.Long(0, 278, PageHeight);
  Builder.Strip(0, Pixels);
  return Builder.Build();
}

// The grey level of each pixel, row by row: samples stretched to 0..255,
// white at 0 for photometric 0.
inline std::vector<std::uint8_t> ExpectedGreyLevels(std::uint16_t Bits, std::uint16_t Photometric) {
  const std::uint32_t Top = (1u << Bits) - 1;
  std::vector<std::uint8_t> Levels;
  for (std::int32_t Y = 0; Y < PageHeight; ++Y) {
    for (std::int32_t X = 0; X < PageWidth; ++X) {
      const std::uint32_t Level = Sample(X, Y, Bits) * 255 / Top;
      Levels.push_back(static_cast<std::uint8_t>(Photometric == 0 ? 255 - Level : Level));
    }
  }
  return Levels;
}

}  // namespace tifffillorder
