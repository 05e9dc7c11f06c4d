// Small GIF files made in the tests, block by block, with image data from the
// library's GIF LZW encoder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "iepixelhelpers.h"
#include "lzwcoders.h"
#include "memorystream.h"

class TGifBuilder {
 public:
  // A header and a logical screen with a global table of 2^Bits colours
  // (none when Table is empty).
  TGifBuilder(std::int32_t ScreenWidth, std::int32_t ScreenHeight, const std::vector<TIEColorBGR>& Table,
              std::int32_t Bits, std::uint8_t BackgroundIndex = 0, const char* Version = "GIF89a") {
    FBytes.assign(Version, Version + 6);
    Word(ScreenWidth);
    Word(ScreenHeight);
    FBytes.push_back(Table.empty() ? 0 : static_cast<std::uint8_t>(0x80 | (Bits - 1)));
    FBytes.push_back(BackgroundIndex);
    FBytes.push_back(0);
    ColorTable(Table, Bits);
  }

  void GraphicControl(std::uint8_t Disposal, std::uint16_t Delay, std::optional<std::uint8_t> Transparent) {
    FBytes.insert(FBytes.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>((Disposal << 2) | (Transparent ? 1 : 0))});
    Word(Delay);
    FBytes.insert(FBytes.end(), {Transparent.value_or(0), 0});
  }

  // One sub-block per line, as they stand (an empty line is an empty
  // sub-block, which ends the extension).
  void Comment(const std::vector<std::string>& Lines) {
    FBytes.insert(FBytes.end(), {0x21, 0xFE});
    for (const std::string& Line : Lines) {
      FBytes.push_back(static_cast<std::uint8_t>(Line.size()));
      FBytes.insert(FBytes.end(), Line.begin(), Line.end());
    }
    FBytes.push_back(0);
  }

  void Image(std::int32_t Left, std::int32_t Top, std::int32_t Width, std::int32_t Height,
             const std::vector<std::uint8_t>& Indexes, std::int32_t Bits, bool Interlaced = false,
             const std::vector<TIEColorBGR>& LocalTable = {}) {
    FBytes.push_back(0x2C);
    Word(Left);
    Word(Top);
    Word(Width);
    Word(Height);
    FBytes.push_back(static_cast<std::uint8_t>((Interlaced ? 0x40 : 0) | (LocalTable.empty() ? 0 : 0x80 | (Bits - 1))));
    ColorTable(LocalTable, Bits);
    TMemoryStream Data;
    EncodeGifLzw(Data, Height, Width, Interlaced, Indexes.data(), Bits);
    const auto* Start = static_cast<const std::uint8_t*>(Data.Memory());
    FBytes.insert(FBytes.end(), Start, Start + Data.Size());
  }

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> Bytes = FBytes;
    Bytes.push_back(0x3B);
    return Bytes;
  }

 private:
  void Word(std::int32_t Value) {
    FBytes.push_back(static_cast<std::uint8_t>(Value));
    FBytes.push_back(static_cast<std::uint8_t>(Value >> 8));
  }
  void ColorTable(const std::vector<TIEColorBGR>& Table, std::int32_t Bits) {
    if (Table.empty()) return;
    for (std::int32_t Index = 0; Index < (1 << Bits); ++Index) {
      const TIEColorBGR Color =
          Index < static_cast<std::int32_t>(Table.size()) ? Table[static_cast<std::size_t>(Index)] : TIEColorBGR{};
      FBytes.insert(FBytes.end(), {Color.r, Color.g, Color.b});
    }
  }

  std::vector<std::uint8_t> FBytes;
};
