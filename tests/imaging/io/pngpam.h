// The PAM pictures that `pngtopam -alphapam` writes (grey or RGB, with alpha,
// of any maxval), read for comparison with our PNG reader's bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "iebitmap.h"

struct TPamPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Depth = 0;  // samples a pixel: 1 grey, 2 grey + alpha, 3 RGB, 4 RGB + alpha
  std::int32_t MaxValue = 0;
  std::vector<std::uint16_t> Samples;

  bool HasAlpha() const { return Depth == 2 || Depth == 4; }
  // Sample Index of pixel (X, Y) at 8 bits: the high byte of 16-bit samples,
  // smaller maxvals scaled up as libpng expands them.
  std::uint8_t Sample8(std::int32_t X, std::int32_t Y, std::int32_t Index) const {
    const std::uint32_t Value = Samples[(static_cast<std::size_t>(Y) * Width + X) * Depth + Index];
    return static_cast<std::uint8_t>(MaxValue > 255 ? Value >> 8 : Value * 255 / MaxValue);
  }
  TIEColorBGR Color(std::int32_t X, std::int32_t Y) const {
    if (Depth <= 2) {
      const std::uint8_t Level = Sample8(X, Y, 0);
      return TIEColorBGR{Level, Level, Level};
    }
    return TIEColorBGR{Sample8(X, Y, 2), Sample8(X, Y, 1), Sample8(X, Y, 0)};
  }
  std::uint8_t Alpha(std::int32_t X, std::int32_t Y) const { return HasAlpha() ? Sample8(X, Y, Depth - 1) : 255; }
};

// A P7 picture; anything else fails the calling test and answers false.
inline bool ReadPam(const std::string& Bytes, TPamPicture& Pam) {
  std::istringstream Header(Bytes);
  std::string Word;
  Header >> Word;
  if (Word != "P7") {
    ADD_FAILURE() << "not a PAM picture";
    return false;
  }
  while (Header >> Word && Word != "ENDHDR") {
    if (Word == "WIDTH") Header >> Pam.Width;
    if (Word == "HEIGHT") Header >> Pam.Height;
    if (Word == "DEPTH") Header >> Pam.Depth;
    if (Word == "MAXVAL") Header >> Pam.MaxValue;
  }
  const auto Start = static_cast<std::size_t>(Header.tellg()) + 1;
  const std::size_t Bytes16 = Pam.MaxValue > 255 ? 2 : 1;
  const std::size_t Count = static_cast<std::size_t>(Pam.Width) * Pam.Height * Pam.Depth;
  if (Word != "ENDHDR" || Pam.Depth < 1 || Pam.Depth > 4 || Pam.MaxValue < 1 ||
      Bytes.size() < Start + Count * Bytes16) {
    ADD_FAILURE() << "a PAM header or picture cut short";
    return false;
  }
  Pam.Samples.resize(Count);
  for (std::size_t Index = 0; Index < Count; ++Index) {
    const auto* At = reinterpret_cast<const std::uint8_t*>(Bytes.data() + Start + Index * Bytes16);
    Pam.Samples[Index] = Bytes16 == 2 ? static_cast<std::uint16_t>(At[0] << 8 | At[1]) : At[0];
  }
  return true;
}

// Pixels whose colour differ, and pixels whose alpha differ (an alpha channel
// absent on our side reads 255), between Ours and Pam of the same size.
struct TPamDifferences {
  std::int64_t Colors = 0;
  std::int64_t Alphas = 0;
};

inline TPamDifferences CompareWithPam(TIEBitmap& Ours, const TPamPicture& Pam) {
  TPamDifferences Differences;
  EXPECT_EQ(Ours.GetWidth(), Pam.Width);
  EXPECT_EQ(Ours.GetHeight(), Pam.Height);
  if (Ours.GetWidth() != Pam.Width || Ours.GetHeight() != Pam.Height) return {-1, -1};
  for (std::int32_t Y = 0; Y < Pam.Height; ++Y) {
    for (std::int32_t X = 0; X < Pam.Width; ++X) {
      if (Ours.GetPixelAsBGR(X, Y) != Pam.Color(X, Y)) ++Differences.Colors;
      const std::uint8_t Alpha = Ours.HasAlpha() ? Ours.GetAlphaAt(X, Y) : 255;
      if (Alpha != Pam.Alpha(X, Y)) ++Differences.Alphas;
    }
  }
  return Differences;
}
