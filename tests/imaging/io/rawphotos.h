// Camera raw photos built in memory as a camera writes them: a Canon EOS
// TIFF whose sensor data are a lossless-JPEG style stream, with the camera's
// date in an EXIF directory and, when given, a JPEG preview in a second
// directory. The reader decodes and develops them; the views and the program
// list, preview and stamp them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hostilefiles.h"
#include "iebitmap.h"
#include "ioparams.h"
#include "jpegfiltfixtures.h"
#include "rawencoders.h"
#include "tiffbuilder.h"

namespace rawphotos {

using TBytes = std::vector<std::uint8_t>;

// Difference lengths 0..12 in codes of 2 to 10 bits, for both columns.
constexpr std::array<std::uint8_t, 29> LengthTable = {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 0, 0,  0,  0, 0,
                                                      0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The camera's date in the photos' EXIF directory.
inline const std::string DateTimeOriginal = "2004:05:06 07:08:09";

// The sensor data of a Width x Height sensor: bright 12-bit values rising
// across (by 2560 over the width) and down (by 480 over the height) from 1000.
inline TBytes RisingSensorData(std::int32_t Width, std::int32_t Height) {
  std::vector<std::uint16_t> Values;
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      Values.push_back(static_cast<std::uint16_t>(1000 + 2560 * Column / Width + 480 * Row / Height));
    }
  }
  return rawencoders::EncodeLosslessHuffman(Values, Height, Width, LengthTable, LengthTable);
}

// A Canon EOS 300D's TIFF of a Width x Height sensor whose stream is Data,
// and Preview, when given, as the JPEG of a second directory.
inline TBytes CanonRawTiff(const TBytes& Data, std::int32_t Width, std::int32_t Height, const TBytes& Preview = {}) {
  TBytes Tail = Data;
  Tail.insert(Tail.end(), Preview.begin(), Preview.end());
  return hostilefiles::TiffWithData(
      [&](TTiffBuilder& Tiff, std::uint32_t DataStart) {
        Tiff.Ascii(0, 271, "Canon");
        Tiff.Ascii(0, 272, "Canon EOS 300D");
        Tiff.Long(0, 273, DataStart);
        const int Exif = Tiff.NewIfd();
        Tiff.Ascii(Exif, 36867, DateTimeOriginal);
        Tiff.IfdPointer(0, 34665, Exif);
        const int Raw = Tiff.NewIfd();
        Tiff.Long(Raw, 256, static_cast<std::uint32_t>(Width));
        Tiff.Long(Raw, 257, static_cast<std::uint32_t>(Height));
        Tiff.SubIfd(0, Raw);
        if (Preview.empty()) return;
        const int Thumb = Tiff.NewIfd();
        Tiff.Chain(0, Thumb);
        Tiff.Short(Thumb, hostilefiles::TagCompression, 6);
        Tiff.Long(Thumb, hostilefiles::TagJpegInterchangeFormat, DataStart + static_cast<std::uint32_t>(Data.size()));
        Tiff.Long(Thumb, hostilefiles::TagJpegInterchangeFormatLength, static_cast<std::uint32_t>(Preview.size()));
      },
      Tail);
}

// A camera's preview: a JPEG of Width x Height pixels of one Colour.
inline TBytes PreviewJpeg(std::int32_t Width, std::int32_t Height, TIEColorBGR Colour) {
  TIEBitmap Preview(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) Preview.SetPixelBGR(X, Y, Colour);
  }
  TIOParamsVals Params(nullptr);
  return jpegfixtures::WriteJpeg(Preview, Params);
}

// The photo of a Width x Height sensor of rising values.
inline TBytes CanonRawPhoto(std::int32_t Width, std::int32_t Height, const TBytes& Preview = {}) {
  return CanonRawTiff(RisingSensorData(Width, Height), Width, Height, Preview);
}

}  // namespace rawphotos
