// Binary PGM and PPM pictures of maxval 255, as the reference tools write them
// and as some public test images come, read into bitmaps for comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "iebitmap.h"
#include "platform.h"

// A binary PGM (P5) into an ie8g bitmap, or a binary PPM (P6) into an ie24RGB
// one (blue, green, red); anything else, or a picture cut short, fails the
// calling test and answers false.
inline bool ReadNetpbm(const std::string& Bytes, TIEBitmap& Bitmap) {
  std::istringstream Header(Bytes);
  std::string Magic;
  std::int32_t Width = 0, Height = 0, MaxValue = 0;
  Header >> Magic >> Width >> Height >> MaxValue;
  const bool Grey = Magic == "P5";
  if (!Header || (!Grey && Magic != "P6") || MaxValue != 255 || Width < 1 || Height < 1) {
    ADD_FAILURE() << "not a binary PGM or PPM of maxval 255";
    return false;
  }
  const std::size_t Channels = Grey ? 1 : 3;
  // One white-space character ends the header.
  const auto Start = static_cast<std::size_t>(Header.tellg()) + 1;
  const std::size_t RowBytes = static_cast<std::size_t>(Width) * Channels;
  if (Bytes.size() < Start + RowBytes * static_cast<std::size_t>(Height)) {
    ADD_FAILURE() << "the picture is cut short";
    return false;
  }
  if (!Bitmap.AllocatePixels(Width, Height, Grey ? ie8g : ie24RGB)) {
    ADD_FAILURE() << "no bitmap of " << Width << " x " << Height;
    return false;
  }
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const auto* Source = reinterpret_cast<const std::uint8_t*>(Bytes.data() + Start + RowBytes * Y);
    std::uint8_t* Row = Bitmap.GetRow(Y);
    if (Grey) {
      std::copy_n(Source, Width, Row);
      continue;
    }
    for (std::int32_t X = 0; X < Width; ++X, Source += 3, Row += 3) {
      Row[0] = Source[2];
      Row[1] = Source[1];
      Row[2] = Source[0];
    }
  }
  return true;
}

// The same from a file; a file that cannot be read fails the calling test.
inline bool ReadNetpbmFile(const std::wstring& FileName, TIEBitmap& Bitmap) {
  std::ifstream In(platform::WideToAnsi(FileName), std::ios::binary);
  if (!In) {
    ADD_FAILURE() << "cannot read " << platform::WideToAnsi(FileName);
    return false;
  }
  return ReadNetpbm(std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()), Bitmap);
}
