// The benchmarks write their ie24RGB results as binary PPM files, which
// scripts/bench compares with the reference tools' outputs and across builds.
#pragma once

#include <string>
#include <vector>

#include "iebitmap.h"
#include "stream.h"

// Samples R, G, B; the bitmap's rows hold B, G, R.
inline void WritePpm(TIEBitmap& Bitmap, const std::wstring& FileName) {
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  TFileStream Out(FileName, fmCreate);
  const std::string Header = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  Out.WriteBuffer(Header.data(), static_cast<std::int32_t>(Header.size()));
  std::vector<std::uint8_t> Row(static_cast<std::size_t>(Width) * 3);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* Pixels = Bitmap.GetRow(Y);
    for (std::size_t X = 0; X < Row.size(); X += 3) {
      Row[X] = Pixels[X + 2];
      Row[X + 1] = Pixels[X + 1];
      Row[X + 2] = Pixels[X];
    }
    Out.WriteBuffer(Row.data(), static_cast<std::int32_t>(Row.size()));
  }
}
