// Small uncompressed AVI files for the tests: one video stream of bottom-up
// frames of 24 bits, 8 bits with a palette, or 16 bits (5 bits a channel),
// each frame's index written into its pixels, with an index of its chunks.
// The header fields that readers divide by or allocate by can be given
// values of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "littleendianbytes.h"

enum class TAviPixels : std::uint8_t { Rgb24, Palette8, Rgb555 };

struct TTestAviLayout {
  std::int32_t Width = 32;
  std::int32_t Height = 24;
  std::int32_t Frames = 20;
  TAviPixels Pixels = TAviPixels::Rgb24;
  std::uint32_t Rate = 25;
  std::uint32_t Scale = 1;
  // What the headers declare, when not what was written.
  std::optional<std::uint32_t> DeclaredLength;
  std::optional<std::int32_t> DeclaredWidth;
  std::optional<std::int32_t> DeclaredHeight;
};

struct TAviColor {
  std::uint8_t B, G, R;
  bool operator==(const TAviColor&) const = default;
};

// The 5-bit channels of a 16-bit pixel widen to 8 bits with their high bits
// repeated below, as the system's drawing converts them.
inline std::uint8_t WidenAviChannel(std::uint32_t Five) { return static_cast<std::uint8_t>((Five << 3) | (Five >> 2)); }

// Palette entry I of an 8-bit file.
inline TAviColor AviPaletteColor(std::uint32_t I) {
  return {static_cast<std::uint8_t>(I), static_cast<std::uint8_t>(255 - I), static_cast<std::uint8_t>(I * 37)};
}

// The palette index of an 8-bit pixel: odd steps, so that pixel (0, 0) tells the frame.
inline std::uint8_t AviPaletteIndex(std::int32_t Frame, std::int32_t X, std::int32_t Y) {
  return static_cast<std::uint8_t>(Frame * 17 + X + Y * 3);
}

// The 5-bit channels of a 16-bit pixel.
inline std::uint16_t AviRgb555(std::int32_t Frame, std::int32_t X, std::int32_t Y) {
  const std::uint32_t B = static_cast<std::uint32_t>(Frame) & 31, G = static_cast<std::uint32_t>(X + Frame) & 31,
                      R = static_cast<std::uint32_t>(Y * 3 + Frame * 5) & 31;
  return static_cast<std::uint16_t>((R << 10) | (G << 5) | B);
}

// The colour that pixel (X, Y) of frame Frame shows (row 0 at the top); blue
// is the frame's index in the 24-bit files.
inline TAviColor AviTestPixel(TAviPixels Pixels, std::int32_t Frame, std::int32_t X, std::int32_t Y) {
  switch (Pixels) {
    case TAviPixels::Palette8: return AviPaletteColor(AviPaletteIndex(Frame, X, Y));
    case TAviPixels::Rgb555: {
      const std::uint16_t P = AviRgb555(Frame, X, Y);
      return {WidenAviChannel(P & 31), WidenAviChannel((P >> 5) & 31), WidenAviChannel(P >> 10)};
    }
    case TAviPixels::Rgb24:
    default:
      return {static_cast<std::uint8_t>(Frame), static_cast<std::uint8_t>(X * 7 + Frame * 3),
              static_cast<std::uint8_t>(Y * 5 + Frame * 11)};
  }
}

inline std::int32_t AviBitCount(TAviPixels Pixels) {
  switch (Pixels) {
    case TAviPixels::Palette8: return 8;
    case TAviPixels::Rgb555: return 16;
    case TAviPixels::Rgb24:
    default: return 24;
  }
}

// The bytes of frame Frame: rows bottom row first, each padded to 4 bytes.
inline std::vector<std::uint8_t> AviFrameBytes(const TTestAviLayout& Layout, std::int32_t Frame) {
  const std::int32_t RowBytes = (Layout.Width * AviBitCount(Layout.Pixels) + 31) / 32 * 4;
  std::vector<std::uint8_t> Bytes;
  Bytes.reserve(static_cast<std::size_t>(RowBytes * Layout.Height));
  for (std::int32_t Y = Layout.Height - 1; Y >= 0; --Y) {
    const std::size_t RowStart = Bytes.size();
    for (std::int32_t X = 0; X < Layout.Width; ++X) {
      switch (Layout.Pixels) {
        case TAviPixels::Palette8: Bytes.push_back(AviPaletteIndex(Frame, X, Y)); break;
        case TAviPixels::Rgb555: AppendLE16(Bytes, AviRgb555(Frame, X, Y)); break;
        case TAviPixels::Rgb24: {
          const TAviColor C = AviTestPixel(Layout.Pixels, Frame, X, Y);
          Bytes.insert(Bytes.end(), {C.B, C.G, C.R});
          break;
        }
      }
    }
    Bytes.resize(RowStart + static_cast<std::size_t>(RowBytes), 0);
  }
  return Bytes;
}

inline void AppendFourCC(std::vector<std::uint8_t>& Bytes, const char* Code) {
  Bytes.insert(Bytes.end(), Code, Code + 4);
}

// A chunk: its code, its size, its data padded to an even size.
inline void AppendAviChunk(std::vector<std::uint8_t>& Bytes, const char* Code, const std::vector<std::uint8_t>& Data) {
  AppendFourCC(Bytes, Code);
  AppendLE32(Bytes, static_cast<std::uint32_t>(Data.size()));
  Bytes.insert(Bytes.end(), Data.begin(), Data.end());
  if (Data.size() % 2 != 0) Bytes.push_back(0);
}

// A list: "LIST", its size, its type, its chunks.
inline void AppendAviList(std::vector<std::uint8_t>& Bytes, const char* Type, const std::vector<std::uint8_t>& Body) {
  std::vector<std::uint8_t> Data;
  AppendFourCC(Data, Type);
  Data.insert(Data.end(), Body.begin(), Body.end());
  AppendAviChunk(Bytes, "LIST", Data);
}

inline std::string BuildTestAvi(const TTestAviLayout& Layout) {
  const std::int32_t BitCount = AviBitCount(Layout.Pixels);
  const std::int32_t Width = Layout.DeclaredWidth.value_or(Layout.Width);
  const std::int32_t Height = Layout.DeclaredHeight.value_or(Layout.Height);
  const std::uint32_t Length = Layout.DeclaredLength.value_or(static_cast<std::uint32_t>(Layout.Frames));
  const auto FrameSize = static_cast<std::uint32_t>(AviFrameBytes(Layout, 0).size());
  const std::uint32_t MicrosecondsPerFrame =
      Layout.Rate == 0 ? 0 : static_cast<std::uint32_t>(1000000ull * Layout.Scale / Layout.Rate);
  constexpr std::uint32_t HasIndex = 0x10, KeyFrame = 0x10;

  std::vector<std::uint8_t> Main;
  for (std::uint32_t Value : {MicrosecondsPerFrame, 0u, 0u, HasIndex, Length, 0u, 1u, FrameSize,
                              static_cast<std::uint32_t>(Width), static_cast<std::uint32_t>(Height), 0u, 0u, 0u, 0u}) {
    AppendLE32(Main, Value);
  }
  std::vector<std::uint8_t> StreamHeader;
  AppendFourCC(StreamHeader, "vids");
  AppendFourCC(StreamHeader, "DIB ");
  for (std::uint32_t Value : {0u, 0u, 0u, Layout.Scale, Layout.Rate, 0u, Length, FrameSize, 0xFFFFFFFFu, 0u}) {
    AppendLE32(StreamHeader, Value);
  }
  for (std::uint32_t Value : {0u, 0u, static_cast<std::uint32_t>(Width), static_cast<std::uint32_t>(Height)}) {
    AppendLE16(StreamHeader, Value);
  }
  const std::uint32_t Colors = Layout.Pixels == TAviPixels::Palette8 ? 256 : 0;
  std::vector<std::uint8_t> Format;
  AppendLE32(Format, 40);
  AppendLE32(Format, static_cast<std::uint32_t>(Width));
  AppendLE32(Format, static_cast<std::uint32_t>(Height));
  AppendLE16(Format, 1);
  AppendLE16(Format, static_cast<std::uint32_t>(BitCount));
  for (std::uint32_t Value : {0u, FrameSize, 0u, 0u, Colors, 0u}) AppendLE32(Format, Value);
  for (std::uint32_t I = 0; I < Colors; ++I) {
    const TAviColor C = AviPaletteColor(I);
    Format.insert(Format.end(), {C.B, C.G, C.R, 0});
  }
  std::vector<std::uint8_t> StreamList;
  AppendAviChunk(StreamList, "strh", StreamHeader);
  AppendAviChunk(StreamList, "strf", Format);
  std::vector<std::uint8_t> HeaderList;
  AppendAviChunk(HeaderList, "avih", Main);
  AppendAviList(HeaderList, "strl", StreamList);

  std::vector<std::uint8_t> Movie, Index;
  for (std::int32_t Frame = 0; Frame < Layout.Frames; ++Frame) {
    // Offsets count from the list type "movi".
    AppendFourCC(Index, "00db");
    AppendLE32(Index, KeyFrame);
    AppendLE32(Index, static_cast<std::uint32_t>(Movie.size() + 4));
    AppendLE32(Index, FrameSize);
    AppendAviChunk(Movie, "00db", AviFrameBytes(Layout, Frame));
  }

  std::vector<std::uint8_t> Body;
  AppendFourCC(Body, "AVI ");
  AppendAviList(Body, "hdrl", HeaderList);
  AppendAviList(Body, "movi", Movie);
  AppendAviChunk(Body, "idx1", Index);
  std::vector<std::uint8_t> File;
  AppendAviChunk(File, "RIFF", Body);
  return {File.begin(), File.end()};
}
