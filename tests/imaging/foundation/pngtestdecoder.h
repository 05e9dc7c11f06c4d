// A small PNG reader for the tests of the embedded pictures: it checks every
// chunk's CRC and reads 8-bit greyscale-free images (RGB, RGBA, palette with
// transparency) whose rows are stored unfiltered, as ours are, into RGBA.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Walks the file's chunks once, gathering header fields, palette, transparency and compressed
// bytes, then inflates the pixels in one go and expands them row by row. Most failed checks are
// recorded without stopping, so a caller gets a picture back either way. After an early return
// Rgba is still empty, and Pixel must not be called.
struct TTestPng {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint8_t BitDepth = 0;
  std::uint8_t ColorType = 0;
  std::vector<std::string> Chunks;
  // Four bytes per pixel, R, G, B, A, rows from the top.
  std::vector<std::uint8_t> Rgba;

  // X and Y must lie below Width and Height; in a picture 10 wide, pixel (3, 2) starts at byte 92.
  const std::uint8_t* Pixel(std::uint32_t X, std::uint32_t Y) const { return &Rgba[(Y * Width + X) * 4]; }
};

inline std::uint32_t BigEndian32(const std::uint8_t* Bytes) {
  return (std::uint32_t{Bytes[0]} << 24) | (std::uint32_t{Bytes[1]} << 16) | (std::uint32_t{Bytes[2]} << 8) | Bytes[3];
}

// Fails the calling test on anything it cannot read.
inline TTestPng DecodeTestPng(std::span<const std::uint8_t> File) {
  TTestPng Png;
  static const std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_TRUE(File.size() > 8 && std::equal(Signature, Signature + 8, File.begin()));
  std::vector<std::uint8_t> Compressed;
  std::vector<std::uint8_t> Palette;
  std::vector<std::uint8_t> Transparency;
  std::size_t At = 8;
  while (At + 12 <= File.size()) {
    const std::uint32_t Length = BigEndian32(&File[At]);
    // The 12 bytes are length, type and CRC. The loop condition keeps the subtraction from
    // wrapping, and a huge Length cannot overflow it as it could a sum.
    if (Length > File.size() - At - 12) {
      ADD_FAILURE() << "chunk beyond the file at " << At;
      return Png;
    }
    const std::string Kind(reinterpret_cast<const char*>(&File[At + 4]), 4);
    const std::uint8_t* Data = &File[At + 8];
    // The CRC covers the type and the data but not the length field.
    const auto Crc = static_cast<std::uint32_t>(crc32(0, &File[At + 4], Length + 4));
    EXPECT_EQ(Crc, BigEndian32(Data + Length)) << Kind;
    Png.Chunks.push_back(Kind);
    if (Kind == "IHDR") {
      Png.Width = BigEndian32(Data);
      Png.Height = BigEndian32(Data + 4);
      Png.BitDepth = Data[8];
      Png.ColorType = Data[9];
      EXPECT_EQ(Data[12], 0) << "interlaced";
    } else if (Kind == "PLTE") {
      Palette.assign(Data, Data + Length);
    } else if (Kind == "tRNS") {
      Transparency.assign(Data, Data + Length);
    } else if (Kind == "IDAT") {
      // The chunks' data join into one zlib stream, which can be split at any byte.
      Compressed.insert(Compressed.end(), Data, Data + Length);
    }
    At += 12 + Length;
  }
  // Fewer than 12 trailing bytes end the loop quietly and are caught here.
  EXPECT_EQ(At, File.size());
  EXPECT_EQ(Png.BitDepth, 8);
  const std::uint32_t Channels = Png.ColorType == 6 ? 4 : Png.ColorType == 2 ? 3 : Png.ColorType == 3 ? 1 : 0;
  if (Channels == 0 || Png.BitDepth != 8) {
    ADD_FAILURE() << "unexpected colour type " << int{Png.ColorType};
    return Png;
  }
  // Each row starts with its filter byte: 10 RGB pixels take 31 bytes.
  const std::size_t Stride = std::size_t{Png.Width} * Channels + 1;
  std::vector<std::uint8_t> Raw(Stride * Png.Height);
  uLongf RawSize = static_cast<uLongf>(Raw.size());
  EXPECT_EQ(uncompress(Raw.data(), &RawSize, Compressed.data(), static_cast<uLong>(Compressed.size())), Z_OK);
  // A stream that is too short still inflates with Z_OK; only the size written back shows it.
  EXPECT_EQ(RawSize, Raw.size());
  Png.Rgba.resize(std::size_t{Png.Width} * Png.Height * 4);
  for (std::uint32_t Y = 0; Y < Png.Height; ++Y) {
    const std::uint8_t* Row = &Raw[Y * Stride];
    EXPECT_EQ(Row[0], 0) << "filtered row " << Y;
    for (std::uint32_t X = 0; X < Png.Width; ++X) {
      std::uint8_t* Out = &Png.Rgba[(Y * Png.Width + X) * 4];
      const std::uint8_t* In = Row + 1 + X * Channels;
      if (Channels == 1) {
        EXPECT_LT(In[0] * 3u, Palette.size());
        for (int C = 0; C < 3; ++C) Out[C] = Palette[In[0] * 3u + C];
        // Transparency may hold fewer entries than the palette; the rest are opaque.
        Out[3] = In[0] < Transparency.size() ? Transparency[In[0]] : 255;
      } else {
        for (std::uint32_t C = 0; C < Channels; ++C) Out[C] = In[C];
        if (Channels == 3) Out[3] = 255;
      }
    }
  }
  return Png;
}
