// Running the JPEG 2000 codec on bytes in memory, and the pictures its tests
// write, as the codec tests and the reference comparisons share them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "bigendianbytes.h"
#include "codecprogress.h"
#include "iebitmap.h"
#include "iej2000.h"
#include "iestreams.h"
#include "ioparams.h"
#include "memorystream.h"

namespace j2000fixtures {

using TBytes = std::vector<std::uint8_t>;

// Reads File; answers whether the reader left Aborting clear.
inline bool ReadJ2k(const TBytes& File, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly = false) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadJpeg2000Stream(Stream, Bitmap, Params, Progress, ParamsOnly);
  return !Aborting;
}

// The bytes the writer wrote; Written tells whether it left Aborting clear.
inline TBytes WriteJ2k(TIEBitmap& Bitmap, TIOParamsVals& Params, std::int32_t Format, bool* Written = nullptr) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WriteJpeg2000Stream(Stream, Bitmap, Params, Progress, Format);
  if (Written != nullptr) *Written = !Aborting;
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  return {Data, Data + Stream.Size()};
}

// An ie24RGB picture whose channels vary independently over the whole range
// and whose neighbours differ, so that a misplaced sample shows.
inline void PaintPattern(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  Bitmap.AllocatePixels(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      Bitmap.SetPixelBGR(X, Y,
                         MakeColorBGR(static_cast<std::uint8_t>(X * 37 + Y * 3), static_cast<std::uint8_t>(Y * 29 + X),
                                      static_cast<std::uint8_t>((X ^ Y) * 11 + 255 * ((X + Y) & 1))));
    }
  }
}

// Where Marker (FF xx) first occurs in File, or -1.
inline std::int64_t FindCodestreamMarker(const TBytes& File, std::uint8_t Marker) {
  for (std::size_t I = 0; I + 1 < File.size(); ++I) {
    if (File[I] == 0xFF && File[I + 1] == Marker) return static_cast<std::int64_t>(I);
  }
  return -1;
}

// The fields of a code stream's image and tile size marker: the image area
// and the tile grid on the reference grid, and each component's depth field
// (bits less one, the top bit for signed samples) and sampling steps.
struct TSizeFields {
  std::uint32_t X1;
  std::uint32_t Y1;
  std::uint32_t TileWidth;
  std::uint32_t TileHeight;
  std::uint32_t X0 = 0;
  std::uint32_t Y0 = 0;
  std::uint32_t TileX0 = 0;
  std::uint32_t TileY0 = 0;
  std::vector<std::array<std::uint8_t, 3>> Components = {{7, 1, 1}};
};

// A code stream of headers: the size marker of Fields, the coding style of
// one layer without wavelet levels, no quantization, then TileParts
// tile-parts (a start marker segment and a start of data each) of DataBytes
// zeros and the end.
inline TBytes HeaderCodeStream(const TSizeFields& Fields, std::uint32_t TileParts = 0, std::uint32_t DataBytes = 0) {
  TBytes Stream;
  AppendBE16(Stream, 0xFF4F);
  AppendBE16(Stream, 0xFF51);
  AppendBE16(Stream, 38 + 3 * static_cast<std::uint32_t>(Fields.Components.size()));
  AppendBE16(Stream, 0);
  for (const std::uint32_t Field : {Fields.X1, Fields.Y1, Fields.X0, Fields.Y0, Fields.TileWidth, Fields.TileHeight,
                                    Fields.TileX0, Fields.TileY0}) {
    AppendBE32(Stream, Field);
  }
  AppendBE16(Stream, static_cast<std::uint32_t>(Fields.Components.size()));
  for (const auto& Component : Fields.Components) Stream.insert(Stream.end(), Component.begin(), Component.end());
  // Coding style: no precincts, layer-resolution order, one layer, no colour
  // transform, no levels, 64 x 64 code-blocks, reversible wavelet.
  for (const std::uint8_t Byte : {0xFF, 0x52, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0x04, 0x00, 0x01}) {
    Stream.push_back(Byte);
  }
  // Quantization: none, two guard bits, one band's exponent.
  for (const std::uint8_t Byte : {0xFF, 0x5C, 0x00, 0x04, 0x40, 0x40}) Stream.push_back(Byte);
  for (std::uint32_t Tile = 0; Tile < TileParts; ++Tile) {
    AppendBE16(Stream, 0xFF90);
    AppendBE16(Stream, 10);
    AppendBE16(Stream, Tile);
    AppendBE32(Stream, 14 + DataBytes);
    AppendBE16(Stream, 0x0001);
    AppendBE16(Stream, 0xFF93);
    Stream.resize(Stream.size() + DataBytes, 0);
  }
  AppendBE16(Stream, 0xFFD9);
  return Stream;
}

// The headers of a 255 x 257 grey image of 1 x 1 tiles, the most that a
// code stream may have, with Components components, and the first tile's
// tile-part: some 200 bytes that ask the decoder for the tables of every
// tile as it reads the headers.
inline TBytes CodeStreamOfTinyTiles(std::size_t Components) {
  TSizeFields Fields{255, 257, 1, 1};
  Fields.Components.assign(Components, {7, 1, 1});
  return HeaderCodeStream(Fields, 1);
}

}  // namespace j2000fixtures
